/*
 * Opens the font file chosen for a LOGFONT, sizes it in pixels, and hands out metrics, advances
 * and rendered glyphs; it also decodes the text to be drawn. Open comes first: it gets a face from
 * a cache shared by the whole process, sets its pixel size and computes the metrics. Advance and
 * Render then both go through Load, so the two see the same hinting, slant and emboldening. Since
 * the size and the current glyph live in the shared face, two SizedFonts on one file must not be
 * used in turns without reopening.
 */
#include "font_face.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "font_files.h"

namespace lumora::gdi {
namespace {

// Faces stay open for the life of the process: they are few and reopening costs a file read.
FT_Face FaceFor(const std::string& path) {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    return FT_Init_FreeType(&lib) == 0 ? lib : nullptr;
  }();
  // The map is never destroyed, so the faces remain usable while static objects are torn down at
  // exit.
  static auto* faces = new std::map<std::string, FT_Face>();
  if (library == nullptr || path.empty()) return nullptr;
  auto it = faces->find(path);
  if (it != faces->end()) return it->second;
  FT_Face face = nullptr;
  // Bitmap-only fonts are refused, as the metrics here are scaled from outline units. A failure is
  // stored as null too, so a bad file is tried only once.
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
    if (face != nullptr) FT_Done_Face(face);
    face = nullptr;
  }
  (*faces)[path] = face;
  return face;
}

// Font units to pixels, rounded to nearest: 1854 units at 16 pixels per em and 2048 units per em
// are 14.48, so 14.
int Scale(long fontUnits, int ppem, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(fontUnits) * ppem / unitsPerEm));
}

// Distances in font units, with descent counted positive below the baseline.
struct VerticalUnits {
  long ascent, descent, lineGap;
};

// Windows sizes the cell of a TrueType font from the OS/2 usWinAscent and usWinDescent.
VerticalUnits CellUnits(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  VerticalUnits units{face->ascender, -face->descender, 0};
  // FreeType marks an absent OS/2 table with version 0xFFFF. In that case, or when both values are
  // zero, the face's own ascender and descender stay in use.
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    units.ascent = os2->usWinAscent;
    units.descent = os2->usWinDescent;
  }
  if (hhea != nullptr) {
    long hheaHeight = hhea->Ascender - hhea->Descender;
    // Takes off the line gap whatever the cell already adds over the hhea height. With a gap of
    // 100, a cell of 2300 and an hhea height of 2250, 50 units are left.
    units.lineGap = std::max(0L, hhea->Line_Gap - ((units.ascent + units.descent) - hheaHeight));
  }
  return units;
}

// lfHeight < 0 is the em height, > 0 the cell height, 0 a default cell of 16 pixels.
int EmPixels(const LOGFONTA& lf, const VerticalUnits& units, int unitsPerEm) {
  if (lf.lfHeight < 0) return std::max(1, static_cast<int>(-static_cast<int64_t>(lf.lfHeight)));
  long cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  // Scales the cell height down to the em: a cell of 24 with 2048 units per em and 2400 units of
  // ascent plus descent gives 20.48, so 20.
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * unitsPerEm / (units.ascent + units.descent))));
}

long AverageWidthUnits(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
  return face->max_advance_width / 2;
}

FontMetrics ComputeMetrics(FT_Face face, int ppemX, int ppemY, const VerticalUnits& units) {
  const int upem = face->units_per_EM;
  FontMetrics m;
  m.ascent = Scale(units.ascent, ppemY, upem);
  m.descent = Scale(units.descent, ppemY, upem);
  // Summed from the rounded parts rather than scaled on its own, so height equals ascent plus
  // descent to the pixel.
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - ppemY);
  m.externalLeading = Scale(units.lineGap, ppemY, upem);
  m.aveCharWidth = std::max(1, Scale(AverageWidthUnits(face), ppemX, upem));
  m.maxCharWidth = std::max(1, Scale(face->bbox.xMax - face->bbox.xMin, ppemX, upem));
  // FreeType gives a position below the baseline as negative, hence the sign change. The minimum
  // of 1 keeps the line off the baseline.
  m.underlinePosition = std::max(1, Scale(-face->underline_position, ppemY, upem));
  m.underlineThickness = std::max(1, Scale(face->underline_thickness, ppemY, upem));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  m.strikeoutPosition = os2 != nullptr && os2->version != 0xFFFF ? Scale(os2->yStrikeoutPosition, ppemY, upem)
                                                                 : m.ascent / 3;
  m.fixedPitch = FT_IS_FIXED_WIDTH(face);
  return m;
}

}  // namespace

bool SizedFont::Open(const LOGFONTA& logfont) {
  logfont_ = logfont;
  FontFile file = FindFontFile(logfont);
  face_ = FaceFor(file.path);
  if (face_ == nullptr) return false;
  embolden_ = file.emboldenGlyphs;
  slant_ = file.slantGlyphs;
  mono_ = logfont.lfQuality == NONANTIALIASED_QUALITY;
  VerticalUnits units = CellUnits(face_);
  int ppemY = EmPixels(logfont, units, face_->units_per_EM);
  int ppemX = ppemY;
  // Stretches the face horizontally until its average character is lfWidth pixels wide: for a
  // width of 10 and an average of 1024 out of 2048 units, ppemX is 20. Zero or a negative width
  // keeps the natural proportions.
  if (logfont.lfWidth > 0) {
    ppemX = std::max(1, static_cast<int>(std::lround(static_cast<double>(logfont.lfWidth) * face_->units_per_EM /
                                                     AverageWidthUnits(face_))));
  }
  if (FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(ppemX), static_cast<FT_UInt>(ppemY)) != 0) return false;
  metrics_ = ComputeMetrics(face_, ppemX, ppemY, units);
  return true;
}

// Leaves the glyph in the face's slot, replacing the one before. Slant and emboldening work on the
// outline, so they must come before rendering. A character the font lacks still loads, as the
// font's missing-glyph shape.
bool SizedFont::Load(char32_t codePoint, bool render) {
  FT_Int32 flags = FT_LOAD_DEFAULT | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (FT_Load_Char(face_, codePoint, flags) != 0) return false;
  if (slant_) FT_GlyphSlot_Oblique(face_->glyph);
  if (embolden_) FT_GlyphSlot_Embolden(face_->glyph);
  if (render && FT_Render_Glyph(face_->glyph, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;
  return true;
}

int SizedFont::Advance(char32_t codePoint) {
  if (face_ == nullptr || !Load(codePoint, false)) return 0;
  // Advances are in 64ths of a pixel; adding 32 rounds to nearest, so 680 (10.6 pixels) gives 712
  // >> 6 = 11.
  return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
}

bool SizedFont::Render(char32_t codePoint, Glyph& glyph) {
  if (face_ == nullptr || !Load(codePoint, true)) return false;
  FT_GlyphSlot slot = face_->glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.rows = static_cast<int>(slot->bitmap.rows);
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // Points into the face's slot, so even a call to Advance invalidates it.
  glyph.bitmap = &slot->bitmap;
  return true;
}

namespace {

// Zero for bytes that cannot start a sequence: continuation bytes, 0xC0 and 0xC1 (overlong forms
// only), and those above 0xF4, past U+10FFFF.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// One UTF-8 sequence at s (n bytes left); false when it is not a valid, shortest one.
bool DecodeOne(const unsigned char* s, size_t n, char32_t& cp, size_t& used) {
  static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  int length = SequenceLength(s[0]);
  if (length == 0 || static_cast<size_t>(length) > n) return false;
  // The shift keeps just the payload bits of the lead byte. For E2 82 AC that is 2, then 0x82,
  // then 0x20AC. The caller must supply at least one byte, since s[0] is read before n is looked
  // at.
  cp = length == 1 ? s[0] : (s[0] & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    if ((s[k] & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (s[k] & 0x3F);
  }
  used = static_cast<size_t>(length);
  return cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
}

}  // namespace

char32_t DecodeAnsiChar(const char* text, size_t left, size_t& used) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  char32_t cp = 0;
  if (DecodeOne(s, left, cp, used)) return cp;
  // Overrides whatever DecodeOne left in used. Taking one byte at least is what keeps the loop in
  // DecodeAnsi moving.
  used = 1;
  return s[0];
}

std::u32string DecodeAnsi(const char* text, int length) {
  std::u32string out;
  if (text == nullptr) return out;
  // A negative length means text ending in NUL; otherwise it counts bytes, and a NUL among them is
  // decoded like any other character.
  size_t n = length < 0 ? strlen(text) : static_cast<size_t>(length);
  for (size_t i = 0, used = 0; i < n; i += used) out += DecodeAnsiChar(text + i, n - i, used);
  return out;
}

}  // namespace lumora::gdi
