// FillRect: PatBlt with the given brush.
#include <wingdi.h>

#include "blit.h"
#include "gdi_objects.h"

using namespace lumora::gdi;

extern "C" {

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (lprc == nullptr || !(InRange(lprc->left) && InRange(lprc->top) && InRange(lprc->right) && InRange(lprc->bottom))) {
    return 0;
  }
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hDC);
  auto* brush = FindAs<Brush>(hbr, Kind::Brush);
  if (dc == nullptr || brush == nullptr) return 0;
  BlitRequest request;
  request.target = dc;
  request.dst = BlitRect{lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top};
  // FillRect draws nothing for an empty or inverted rectangle, unlike a mirrored blit.
  if (request.dst.width <= 0 || request.dst.height <= 0) return 1;
  request.rop = PATCOPY;
  Brush* selected = dc->state.brush;
  dc->state.brush = brush;  // borrowed for this call only; the selection counts stay
  bool ok = Blit(request);
  dc->state.brush = selected;
  return ok ? 1 : 0;
}

}  // extern "C"
