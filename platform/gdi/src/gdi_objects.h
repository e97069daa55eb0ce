// The GDI object table: every handle the GDI functions give out is a pointer to one of these
// objects, and every handle they receive is checked against the table first, so that a stale
// or foreign handle fails the call instead of touching freed memory.
#pragma once

#include <wingdi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lumora::gdi {

enum class Kind { Bitmap, Font, Brush, Pen, DC };

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool stock = false;
  int selections = 0;  // device contexts it is selected into
};

// Pixels of a bitmap. Rows are addressed top first whatever the memory order.
struct Bitmap : GdiObject {
  Bitmap() : GdiObject(Kind::Bitmap) {}
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  ptrdiff_t stride = 0;  // bytes per row in memory, positive
  bool bottomUp = false;
  bool dibSection = false;
  DWORD compression = BI_RGB;
  DWORD bitfields[3] = {0, 0, 0};
  std::unique_ptr<uint8_t[]> storage;
  uint8_t* bits = nullptr;

  uint8_t* Row(int y) const { return bits + (bottomUp ? height - 1 - y : y) * stride; }
  int BytesPerPixel() const { return bitsPerPixel / 8; }
};

struct Font : GdiObject {
  Font() : GdiObject(Kind::Font) {}
  LOGFONTA logfont{};
};

struct Brush : GdiObject {
  Brush() : GdiObject(Kind::Brush) {}
  LOGBRUSH logbrush{};
};

struct Pen : GdiObject {
  Pen() : GdiObject(Kind::Pen) {}
  LOGPEN logpen{};
};

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
  Bitmap* bitmap = nullptr;
  Font* font = nullptr;
  Brush* brush = nullptr;
  Pen* pen = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT brushOrigin{0, 0};
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(Kind::DC) {}
  bool memory = false;  // false: the virtual screen, which keeps no pixels
  DcState state;
  std::vector<DcState> saved;
};

// One lock for the whole GDI state; every entry point holds it for its duration.
std::unique_lock<std::mutex> LockGdi();

void Register(GdiObject* object);
// Unregisters and frees.
void Destroy(GdiObject* object);
GdiObject* Find(const void* handle);

template <class T>
T* FindAs(const void* handle, Kind kind) {
  GdiObject* object = Find(handle);
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline DeviceContext* FindDC(HDC hdc) { return FindAs<DeviceContext>(hdc, Kind::DC); }
inline Bitmap* FindBitmap(const void* h) { return FindAs<Bitmap>(h, Kind::Bitmap); }

// Stock objects live for the process and are never freed.
GdiObject* StockObject(int index);
Bitmap* DefaultBitmap();

// Makes the state point at a new object and keeps the selection counts right.
void Reselect(GdiObject*& slot, GdiObject* object);
template <class T>
void ReselectAs(T*& slot, T* object) {
  GdiObject* s = slot;
  Reselect(s, object);
  slot = object;
}

}  // namespace lumora::gdi
