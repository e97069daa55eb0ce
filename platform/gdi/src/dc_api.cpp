// Device contexts: memory DCs over bitmaps, and DCs of the virtual screen.
#include <wingdi.h>

#include <errhandlingapi.h>
#include <winerror.h>

#include "gdi_objects.h"

using namespace lumora::gdi;

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kDpi = 96;

// Selects the stock objects through ReselectAs rather than by plain assignment, so that the
// selections are counted and ReleaseState can undo them. A screen DC gets no bitmap, so code that
// reads state.bitmap has to test it first. Both callers already hold the GDI lock.
DeviceContext* NewDC(bool memory) {
  auto* dc = new DeviceContext();
  dc->memory = memory;
  ReselectAs(dc->state.font, static_cast<Font*>(StockObject(SYSTEM_FONT)));
  ReselectAs(dc->state.brush, static_cast<Brush*>(StockObject(WHITE_BRUSH)));
  ReselectAs(dc->state.pen, static_cast<Pen*>(StockObject(BLACK_PEN)));
  if (memory) ReselectAs(dc->state.bitmap, DefaultBitmap());
  Register(dc);
  return dc;
}

// Deselects the four objects by putting null in their place. A DcState that goes away must pass
// through here or hand its pointers on, or its objects stay counted as selected.
void ReleaseState(DcState& state) {
  ReselectAs<Bitmap>(state.bitmap, nullptr);
  ReselectAs<Font>(state.font, nullptr);
  ReselectAs<Brush>(state.brush, nullptr);
  ReselectAs<Pen>(state.pen, nullptr);
}

// Levels that were saved but not restored hold selections of their own, so they are released with
// the current state before the DC itself goes.
void FreeDC(DeviceContext* dc) {
  ReleaseState(dc->state);
  for (DcState& saved : dc->saved) ReleaseState(saved);
  Destroy(dc);
}

HDC Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// The bitmap's own size for a memory DC; the screen's for the others.
int SurfaceDimension(const DeviceContext* dc, bool horizontal) {
  if (dc->memory && dc->state.bitmap != nullptr) return horizontal ? dc->state.bitmap->width : dc->state.bitmap->height;
  return horizontal ? kScreenWidth : kScreenHeight;
}

}  // namespace

extern "C" {

// A null hdc is accepted, and a non-null one is checked but not copied from: the new DC starts
// with the defaults of NewDC.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
  auto lock = LockGdi();
  if (hdc != nullptr && FindDC(hdc) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  // The handle is the address of the GdiObject base, so the upcast has to come before the
  // reinterpret_cast.
  return reinterpret_cast<HDC>(static_cast<GdiObject*>(NewDC(true)));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  FreeDC(dc);
  return TRUE;
}

// Every window shares the virtual screen: nothing drawn through it is kept.
HDC WINAPI GetDC(HWND hWnd) {
  (void)hWnd;
  auto lock = LockGdi();
  return reinterpret_cast<HDC>(static_cast<GdiObject*>(NewDC(false)));
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  (void)hWnd;
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hDC);
  // Memory DCs are turned away here; DeleteDC takes both kinds.
  if (dc == nullptr || dc->memory) return 0;
  FreeDC(dc);
  return 1;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return 0;
  int bits = dc->memory && dc->state.bitmap != nullptr ? dc->state.bitmap->bitsPerPixel : 32;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return SurfaceDimension(dc, true);
    case VERTRES: return SurfaceDimension(dc, false);
    case DESKTOPHORZRES: return kScreenWidth;
    case DESKTOPVERTRES: return kScreenHeight;
    // Pixels to millimetres at 25.4 mm per inch, with both factors scaled by ten to stay in
    // integers: 1920 * 254 / 960 = 508. A height of 1080 gives 285.75, which MulDiv rounds to 286.
    case HORZSIZE: return MulDiv(SurfaceDimension(dc, true), 254, kDpi * 10);
    case VERTSIZE: return MulDiv(SurfaceDimension(dc, false), 254, kDpi * 10);
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // more than 8 bits per pixel
    case LOGPIXELSX:
    case LOGPIXELSY: return kDpi;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the two values above: sqrt(36 * 36 + 36 * 36) is about 50.9.
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case VREFRESH: return 60;
    case COLORRES: return 24;
    case BLTALIGNMENT: return 0;
    default: return 0;
  }
}

int WINAPI SaveDC(HDC hdc) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return 0;
  DcState copy;
  copy.textColor = dc->state.textColor;
  copy.bkColor = dc->state.bkColor;
  copy.bkMode = dc->state.bkMode;
  copy.stretchMode = dc->state.stretchMode;
  copy.textAlign = dc->state.textAlign;
  copy.brushOrigin = dc->state.brushOrigin;
  // The saved level takes counted selections of its own, independent of what is selected into the
  // DC afterwards. push_back then carries the pointers over without counting again, so copy must
  // not be released.
  ReselectAs(copy.bitmap, dc->state.bitmap);
  ReselectAs(copy.font, dc->state.font);
  ReselectAs(copy.brush, dc->state.brush);
  ReselectAs(copy.pen, dc->state.pen);
  dc->saved.push_back(copy);
  return static_cast<int>(dc->saved.size());
}

// nSavedDC > 0 names a level, < 0 counts back from the latest.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // With three saved levels, -1 gives 3 + 1 - 1 = 3, the latest, and -3 gives 1. Zero stays 0 and
  // is refused by the range check.
  int level = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > count) return FALSE;
  // The current selections are given up before they are overwritten. The assignment then moves the
  // saved level's selections into the DC without recounting, so that level is dropped by the
  // resize and not released; only the levels above it are.
  ReleaseState(dc->state);
  dc->state = dc->saved[static_cast<size_t>(level - 1)];
  for (int i = level; i < count; ++i) ReleaseState(dc->saved[static_cast<size_t>(i)]);
  dc->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

int WINAPI SetMapMode(HDC hdc, int iMode) {
  auto lock = LockGdi();
  if (FindDC(hdc) == nullptr || iMode != MM_TEXT) return 0;
  return MM_TEXT;
}

int WINAPI GetMapMode(HDC hdc) {
  auto lock = LockGdi();
  return FindDC(hdc) == nullptr ? 0 : MM_TEXT;
}

// Drawing is done when the call returns; nothing is batched.
BOOL WINAPI GdiFlush(void) { return TRUE; }

}  // extern "C"
