// The drawing attributes of a device context.
#include <wingdi.h>

#include "gdi_objects.h"

using namespace lumora::gdi;

namespace {

// Sets one attribute and returns the old value, or `failure` for a bad DC.
template <class T, class Field>
T Exchange(HDC hdc, Field field, T value, T failure) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return failure;
  T old = dc->state.*field;
  dc->state.*field = value;
  return old;
}

template <class T, class Field>
T Read(HDC hdc, Field field, T failure) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  return dc == nullptr ? failure : dc->state.*field;
}

}  // namespace

extern "C" {

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  return Exchange<COLORREF>(hdc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF WINAPI GetTextColor(HDC hdc) { return Read<COLORREF>(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  return Exchange<COLORREF>(hdc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF WINAPI GetBkColor(HDC hdc) { return Read<COLORREF>(hdc, &DcState::bkColor, CLR_INVALID); }

int WINAPI SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange<int>(hdc, &DcState::bkMode, mode, 0);
}
int WINAPI GetBkMode(HDC hdc) { return Read<int>(hdc, &DcState::bkMode, 0); }

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  return Exchange<UINT>(hdc, &DcState::textAlign, align, static_cast<UINT>(GDI_ERROR));
}
UINT WINAPI GetTextAlign(HDC hdc) { return Read<UINT>(hdc, &DcState::textAlign, static_cast<UINT>(GDI_ERROR)); }

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange<int>(hdc, &DcState::stretchMode, mode, 0);
}
int WINAPI GetStretchBltMode(HDC hdc) { return Read<int>(hdc, &DcState::stretchMode, 0); }

// Brushes are solid, so their origin changes nothing; it is kept for the callers that read it.
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  POINT old = Exchange<POINT>(hdc, &DcState::brushOrigin, POINT{x, y}, POINT{INT32_MIN, INT32_MIN});
  if (old.x == INT32_MIN && old.y == INT32_MIN) return FALSE;
  if (lppt != nullptr) *lppt = old;
  return TRUE;
}

}  // extern "C"
