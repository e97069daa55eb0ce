/*
 * Holds the set of live object addresses that decides whether a handle is valid, and builds the
 * stock objects and the default bitmap on first request. A creator allocates an object and passes
 * it to Register; Find then accepts its address until Destroy removes and frees it. Apart from
 * LockGdi, these functions take no lock themselves, so the caller holds the one from LockGdi
 * across both the lookup and the use of the result.
 */
#include "gdi_objects.h"

#include <cstring>
#include <unordered_set>

namespace lumora::gdi {
namespace {

// The set holds bare addresses and owns nothing; Destroy is where a registered object is freed.
struct Table {
  std::mutex lock;
  std::unordered_set<const void*> live;
};

Table& TheTable() {
  static Table* table = new Table();  // used until the last static destructor has run
  return *table;
}

Font* MakeStockFont(LONG height, LONG weight, BYTE pitch, const char* face) {
  Font* font = new Font();
  font->logfont.lfHeight = height;
  font->logfont.lfWeight = weight;
  font->logfont.lfPitchAndFamily = pitch;
  // The logfont starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
  // terminated.
  strncpy(font->logfont.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

Brush* MakeStockBrush(UINT style, COLORREF color) {
  Brush* brush = new Brush();
  brush->logbrush.lbStyle = style;
  brush->logbrush.lbColor = color;
  return brush;
}

Pen* MakeStockPen(UINT style, COLORREF color) {
  Pen* pen = new Pen();
  pen->logpen.lopnStyle = style;
  pen->logpen.lopnWidth.x = 1;
  pen->logpen.lopnColor = color;
  return pen;
}

GdiObject* MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return MakeStockBrush(BS_NULL, 0);
    case DC_BRUSH: return MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return MakeStockPen(PS_NULL, 0);
    case DC_PEN: return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    case OEM_FIXED_FONT: return MakeStockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    case ANSI_FIXED_FONT: return MakeStockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    case ANSI_VAR_FONT: return MakeStockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    case SYSTEM_FONT: return MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    case DEVICE_DEFAULT_FONT: return MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    case SYSTEM_FIXED_FONT: return MakeStockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    // A negative height asks for the character height, here 11 pixels; the positive heights above
    // ask for the whole cell.
    case DEFAULT_GUI_FONT: return MakeStockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");
    default: return nullptr;
  }
}

// DC_PEN is the highest index MakeStock handles; a stock object with a higher index needs this
// count raised too.
constexpr int kStockCount = DC_PEN + 1;

}  // namespace

std::unique_lock<std::mutex> LockGdi() { return std::unique_lock<std::mutex>(TheTable().lock); }

void Register(GdiObject* object) { TheTable().live.insert(object); }

void Destroy(GdiObject* object) {
  TheTable().live.erase(object);
  delete object;
}

// Compares the handle purely as an address, so a stale one is not dereferenced. The cast back is
// valid because Register stored a GdiObject pointer.
GdiObject* Find(const void* handle) {
  if (handle == nullptr) return nullptr;
  auto& live = TheTable().live;
  return live.count(handle) != 0 ? static_cast<GdiObject*>(const_cast<void*>(handle)) : nullptr;
}

GdiObject* StockObject(int index) {
  static GdiObject** stock = new GdiObject*[kStockCount]();
  if (index < 0 || index >= kStockCount) return nullptr;
  // Built on first use. An index inside the range that has no stock object stays null and gives
  // nullptr on each call.
  if (stock[index] == nullptr) {
    stock[index] = MakeStock(index);
    if (stock[index] != nullptr) {
      stock[index]->stock = true;
      Register(stock[index]);
    }
  }
  return stock[index];
}

// A memory DC starts with a 1x1 bitmap selected, as on Windows (which makes it monochrome;
// here it is 32-bit).
Bitmap* DefaultBitmap() {
  static Bitmap* bitmap = [] {
    auto* b = new Bitmap();
    b->width = b->height = 1;
    b->stride = 4;
    b->storage.reset(new uint8_t[4]());
    b->bits = b->storage.get();
    b->stock = true;
    Register(b);
    return b;
  }();
  return bitmap;
}

// Moves one selection from the old object to the new one, either of which may be null. Reselecting
// the same object changes no count, and a count that reaches 0 frees nothing.
void Reselect(GdiObject*& slot, GdiObject* object) {
  if (slot == object) return;
  if (slot != nullptr) --slot->selections;
  if (object != nullptr) ++object->selections;
  slot = object;
}

}  // namespace lumora::gdi
