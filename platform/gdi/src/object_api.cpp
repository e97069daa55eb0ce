// Selecting, describing and deleting GDI objects; brushes and pens.
#include <wingdi.h>

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>

#include "gdi_objects.h"

using namespace lumora::gdi;

namespace {

// The parameter type turns a derived pointer into a GdiObject pointer before it becomes void, so
// the handle is the same address that Register put in the table. Null stays null.
HGDIOBJ HandleOf(GdiObject* object) { return static_cast<void*>(object); }

// A bitmap may be selected into one device context at a time (the stock 1x1 bitmap into any).
bool SelectedElsewhere(const Bitmap* bitmap, const DeviceContext* dc) {
  if (bitmap->stock) return false;
  // Counts this context's own references, current and saved. With the bitmap current and in one
  // saved state, here is 2: a selection count of 2 means no other context has it, 3 means one
  // does.
  int here = dc->state.bitmap == bitmap ? 1 : 0;
  for (const DcState& saved : dc->saved) here += saved.bitmap == bitmap ? 1 : 0;
  return bitmap->selections > here;
}

// Puts the object in the slot for its kind and returns the object it replaced, so that the caller
// can select that one back later. Null means nothing was changed, or that the slot was empty
// before.
HGDIOBJ SelectInto(DeviceContext* dc, GdiObject* object) {
  switch (object->kind) {
    case Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      // The virtual screen keeps no pixels, so bitmaps go into memory contexts only. Both checks
      // come before the reselect, leaving the state untouched on refusal.
      if (!dc->memory || SelectedElsewhere(bitmap, dc)) return nullptr;
      Bitmap* old = dc->state.bitmap;
      ReselectAs(dc->state.bitmap, bitmap);
      return HandleOf(old);
    }
    case Kind::Font: {
      Font* old = dc->state.font;
      ReselectAs(dc->state.font, static_cast<Font*>(object));
      return HandleOf(old);
    }
    case Kind::Brush: {
      Brush* old = dc->state.brush;
      ReselectAs(dc->state.brush, static_cast<Brush*>(object));
      return HandleOf(old);
    }
    case Kind::Pen: {
      Pen* old = dc->state.pen;
      ReselectAs(dc->state.pen, static_cast<Pen*>(object));
      return HandleOf(old);
    }
    default: return nullptr;
  }
}

// A null buffer asks for the size needed. Otherwise as many bytes as fit are copied and counted: a
// 16-byte structure with room for 8 gives its first 8 bytes and returns 8.
int CopyOut(const void* data, int size, int room, LPVOID pv) {
  if (pv == nullptr) return size;
  int n = std::min(size, room);
  if (n <= 0) return 0;
  memcpy(pv, data, static_cast<size_t>(n));
  return n;
}

BITMAP DescribeBitmap(const Bitmap& b) {
  BITMAP bm{};
  bm.bmWidth = b.width;
  bm.bmHeight = b.height;
  bm.bmWidthBytes = static_cast<LONG>(b.stride);
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(b.bitsPerPixel);
  // The pixel address is given out for DIB sections only; other bitmaps report null here.
  bm.bmBits = b.dibSection ? b.bits : nullptr;
  return bm;
}

// A DIB section answers with a DIBSECTION when the buffer has room for one, else a BITMAP.
int GetBitmapObject(const Bitmap& b, int c, LPVOID pv) {
  BITMAP bm = DescribeBitmap(b);
  // With a null buffer c is ignored, so a DIB section reports the size of the larger DIBSECTION. A
  // caller that then passes a buffer of just a BITMAP's size still gets a complete BITMAP.
  if (!b.dibSection || (pv != nullptr && c < static_cast<int>(sizeof(DIBSECTION)))) {
    return CopyOut(&bm, sizeof bm, c, pv);
  }
  DIBSECTION ds{};
  ds.dsBm = bm;
  ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
  ds.dsBmih.biWidth = b.width;
  // The sign carries the row order, as in any BITMAPINFOHEADER: a bottom-up bitmap 10 rows high
  // reports 10, a top-down one -10.
  ds.dsBmih.biHeight = b.bottomUp ? b.height : -b.height;
  ds.dsBmih.biPlanes = 1;
  ds.dsBmih.biBitCount = static_cast<WORD>(b.bitsPerPixel);
  ds.dsBmih.biCompression = b.compression;
  ds.dsBmih.biSizeImage = static_cast<DWORD>(b.stride * b.height);
  std::copy(std::begin(b.bitfields), std::end(b.bitfields), ds.dsBitfields);
  return CopyOut(&ds, sizeof ds, c, pv);
}

HBRUSH NewBrush(UINT style, COLORREF color) {
  auto* brush = new Brush();
  brush->logbrush.lbStyle = style;
  // Keeps the three colour bytes and drops the top one, so 0x020000FF is stored as plain red,
  // 0x000000FF.
  brush->logbrush.lbColor = color & 0xFFFFFF;
  // The lock is needed from here on only: until Register runs, no other thread can know the new
  // brush.
  auto lock = LockGdi();
  Register(brush);
  return reinterpret_cast<HBRUSH>(HandleOf(brush));
}

}  // namespace

extern "C" {

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  GdiObject* object = Find(h);
  // Device contexts live in the same table, so Find accepts their handles too; they cannot be
  // selected into one another.
  if (dc == nullptr || object == nullptr || object->kind == Kind::DC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return SelectInto(dc, object);
}

// Stock objects are never deleted (TRUE, as Windows answers); an object still selected into a
// device context is not deleted either (FALSE).
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  auto lock = LockGdi();
  GdiObject* object = Find(ho);
  // A device context is refused here although its handle is valid; this call frees only bitmaps,
  // fonts, brushes and pens.
  if (object == nullptr || object->kind == Kind::DC) return FALSE;
  if (object->stock) return TRUE;
  if (object->selections > 0) return FALSE;
  Destroy(object);
  return TRUE;
}

// An index without a stock object gives a null handle. The lock covers the first request, which
// creates and registers the object.
HGDIOBJ WINAPI GetStockObject(int i) {
  auto lock = LockGdi();
  return HandleOf(StockObject(i));
}

// Fonts, brushes and pens hand out the structure they store, cut to the buffer; bitmaps build
// theirs on request. A bad handle, a device context or a buffer without room gives 0.
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  auto lock = LockGdi();
  GdiObject* object = Find(h);
  if (object == nullptr || (pv != nullptr && c <= 0)) return 0;
  switch (object->kind) {
    case Kind::Bitmap: return GetBitmapObject(*static_cast<Bitmap*>(object), c, pv);
    case Kind::Font: return CopyOut(&static_cast<Font*>(object)->logfont, sizeof(LOGFONTA), c, pv);
    case Kind::Brush: return CopyOut(&static_cast<Brush*>(object)->logbrush, sizeof(LOGBRUSH), c, pv);
    case Kind::Pen: return CopyOut(&static_cast<Pen*>(object)->logpen, sizeof(LOGPEN), c, pv);
    default: return 0;
  }
}

// Reads the slot without touching any selection count; the handle is null when nothing of that
// kind is selected.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  auto lock = LockGdi();
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return HandleOf(dc->state.bitmap);
    case OBJ_FONT: return HandleOf(dc->state.font);
    case OBJ_BRUSH: return HandleOf(dc->state.brush);
    case OBJ_PEN: return HandleOf(dc->state.pen);
    default: return nullptr;
  }
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  auto lock = LockGdi();
  GdiObject* object = Find(h);
  if (object == nullptr) return 0;
  switch (object->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Font: return OBJ_FONT;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    // One kind covers both sorts of context, so the memory flag decides which type is reported.
    case Kind::DC: return static_cast<DeviceContext*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return NewBrush(BS_SOLID, color); }

// Hatched and pattern brushes paint in their colour as if solid.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (plbrush == nullptr) return nullptr;
  // Only the null style survives; every other one becomes BS_SOLID, and lbHatch is not kept.
  return NewBrush(plbrush->lbStyle == BS_NULL ? BS_NULL : BS_SOLID, plbrush->lbColor);
}

// Style and width are stored as given, the width in lopnWidth.x while y stays 0. The colour loses
// its top byte, as in NewBrush.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  auto* pen = new Pen();
  pen->logpen.lopnStyle = static_cast<UINT>(iStyle);
  pen->logpen.lopnWidth.x = cWidth;
  pen->logpen.lopnColor = color & 0xFFFFFF;
  auto lock = LockGdi();
  Register(pen);
  return reinterpret_cast<HPEN>(HandleOf(pen));
}

}  // extern "C"
