// Lays out and draws single lines of text: glyph advances are GDI's (hinted whole pixels, no
// kerning), glyphs are blended into the picture with their anti-aliased coverage.
#pragma once

#include <wingdi.h>

#include <string>
#include <vector>

#include "font_face.h"
#include "pixel_image.h"

namespace lumora::gdi {

struct TextPaint {
  COLORREF color = 0;
  bool opaque = false;  // fill the line's cell with the background colour first
  COLORREF background = RGB(255, 255, 255);
  RECT clip{0, 0, 0, 0};  // in picture coordinates; drawing stays inside it and the picture
};

// The pixel advance of each character (the caller's own when `advances` is given).
std::vector<int> LineAdvances(SizedFont& font, const std::u32string& text);
int LineWidth(SizedFont& font, const std::u32string& text);

// The line's cell has its top-left corner at (x, top).
void DrawLine(SizedFont& font, const Image& target, int x, int top, const std::u32string& text,
              const std::vector<int>& advances, const TextPaint& paint);

// Fills [r] ∩ clip ∩ picture with a colour.
void FillSolid(const Image& target, const RECT& r, COLORREF color, const RECT& clip);

}  // namespace lumora::gdi
