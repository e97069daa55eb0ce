/*
 * Draws text straight into a picture's pixels, cutting every glyph box and filled rectangle to the
 * clip and the picture before a pixel is written. DrawLine fills the line's cell when the paint is
 * opaque, then blends the glyphs at a pen moved by the caller's advances, then lays underline and
 * strikeout over them. LineAdvances gives the widths from the font itself, and LineWidth is their
 * sum.
 */
#include "text_draw.h"

#include <algorithm>

namespace lumora::gdi {
namespace {

// With no overlap, left ends up >= right or top >= bottom, so the callers' loops draw nothing
// without a separate test.
RECT Visible(const Image& target, const RECT& r, const RECT& clip) {
  return RECT{std::max({r.left, clip.left, 0}), std::max({r.top, clip.top, 0}),
              std::min({r.right, clip.right, static_cast<LONG>(target.width)}),
              std::min({r.bottom, clip.bottom, static_cast<LONG>(target.height)})};
}

uint8_t Coverage(const FT_Bitmap& bitmap, int x, int y) {
  const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
  // One bit per pixel, leftmost in the high bit: x = 10 reads byte 1 with mask 0x20.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
  return row[x];
}

void Blend(uint8_t* pixel, const uint8_t color[3], unsigned alpha) {
  // Adding 127 rounds to nearest: colour 200 over 100 at alpha 128 gives 38427 / 255 = 150. Alpha
  // 255 gives the colour exactly.
  for (int k = 0; k < 3; ++k) pixel[k] = static_cast<uint8_t>((color[k] * alpha + pixel[k] * (255 - alpha) + 127) / 255);
}

void DrawGlyph(const Image& target, const Glyph& glyph, int originX, int baseline, const uint8_t color[3],
               const RECT& clip) {
  RECT box{originX + glyph.left, baseline - glyph.top, originX + glyph.left + glyph.width,
           baseline - glyph.top + glyph.rows};
  RECT v = Visible(target, box, clip);
  const int bpp = target.BytesPerPixel();
  for (int y = v.top; y < v.bottom; ++y) {
    uint8_t* pixel = target.At(v.left, y);
    for (int x = v.left; x < v.right; ++x, pixel += bpp) {
      // Offsets count from the uncut box, so a glyph starting at x = -3 is read from its column 3
      // on.
      unsigned alpha = Coverage(*glyph.bitmap, x - box.left, y - box.top);
      if (alpha != 0) Blend(pixel, color, alpha);
    }
  }
}

// COLORREF keeps red in its low byte, while the picture's pixels start with blue.
void ColorBytes(COLORREF c, uint8_t out[3]) {
  out[0] = GetBValue(c);
  out[1] = GetGValue(c);
  out[2] = GetRValue(c);
}

void DrawDecorations(SizedFont& font, const Image& target, int x, int baseline, int width, const TextPaint& paint) {
  const LOGFONTA& lf = font.Logfont();
  const FontMetrics& m = font.Metrics();
  if (lf.lfUnderline) {
    // Centres the bar on the underline position, which counts downwards: baseline 20, position 2,
    // thickness 2 fills rows 21 and 22.
    int y = baseline + m.underlinePosition - m.underlineThickness / 2;
    FillSolid(target, RECT{x, y, x + width, y + m.underlineThickness}, paint.color, paint.clip);
  }
  if (lf.lfStrikeOut) {
    int y = baseline - m.strikeoutPosition;
    FillSolid(target, RECT{x, y, x + width, y + m.underlineThickness}, paint.color, paint.clip);
  }
}

}  // namespace

std::vector<int> LineAdvances(SizedFont& font, const std::u32string& text) {
  std::vector<int> advances;
  advances.reserve(text.size());
  for (char32_t c : text) advances.push_back(font.Advance(c));
  return advances;
}

int LineWidth(SizedFont& font, const std::u32string& text) {
  int width = 0;
  for (int a : LineAdvances(font, text)) width += a;
  return width;
}

void DrawLine(SizedFont& font, const Image& target, int x, int top, const std::u32string& text,
              const std::vector<int>& advances, const TextPaint& paint) {
  const FontMetrics& m = font.Metrics();
  int width = 0;
  for (int a : advances) width += a;
  if (paint.opaque) FillSolid(target, RECT{x, top, x + width, top + m.height}, paint.background, paint.clip);
  uint8_t color[3];
  ColorBytes(paint.color, color);
  const int baseline = top + m.ascent;
  int pen = x;
  for (size_t i = 0; i < text.size() && i < advances.size(); ++i) {
    Glyph glyph;
    if (font.Render(text[i], glyph)) DrawGlyph(target, glyph, pen, baseline, color, paint.clip);
    // Moves on even when no glyph was rendered, so later characters keep their places.
    pen += advances[i];
  }
  DrawDecorations(font, target, x, baseline, width, paint);
}

void FillSolid(const Image& target, const RECT& r, COLORREF color, const RECT& clip) {
  RECT v = Visible(target, r, clip);
  uint8_t bytes[3];
  ColorBytes(color, bytes);
  const int bpp = target.BytesPerPixel();
  for (int y = v.top; y < v.bottom; ++y) {
    uint8_t* pixel = target.At(v.left, y);
    for (int x = v.left; x < v.right; ++x, pixel += bpp) std::copy(bytes, bytes + 3, pixel);
  }
}

}  // namespace lumora::gdi
