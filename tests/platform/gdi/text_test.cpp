/*
 * Checks GDI text drawing and measuring by looking at the pixels and metrics that come back. The
 * drawing tests select a font into a canvas's memory DC, draw, and then scan the canvas with
 * FindInk or read single pixels; the font tests measure on a bare memory DC. Scanning relies on a
 * new DIB section starting out black. Throughout, the previous font is selected back before the
 * created one is deleted, because a font should not be deleted while a DC holds it.
 */
#include <gtest/gtest.h>

#include <wingdi.h>

#include <algorithm>
#include <string>

#include "support/pictures.h"

namespace {

struct InkBox {
  // The starting values lose to the first inked pixel, which therefore sets all four edges.
  // Without ink they mean nothing, so check Empty() before using them.
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;  // inclusive edges
  int pixels = 0;
  bool Empty() const { return pixels == 0; }
};

InkBox FindInk(const gdi_test::DibCanvas& canvas, int width, int height) {
  InkBox box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = canvas.Pixel(x, y);
      // Any non-black colour byte counts as ink, antialiased edges included. The fourth byte of a
      // 32-bit pixel is ignored.
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.pixels;
    }
  }
  return box;
}

// The caller owns the returned font and has to delete it.
HFONT ArialPixels(int pixels) {
  return CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

// The frame-rate overlay's drawing: right-aligned at the picture's right edge, centred in the
// second of seven bands, white on a black picture.
TEST(DrawText, RightAlignedInABandInksOnlyInsideTheBandAtTheRightEdge) {
  const int width = 320, height = 240;
  gdi_test::DibCanvas canvas(width, height, 24);
  ASSERT_TRUE(canvas.ok());
  HFONT font = ArialPixels(14);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  const char* text = "29.97 fps";
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), text, static_cast<int>(strlen(text)), &extent));
  // 240 / 7 is 34, so the band covers rows 34 to 67. Its left edge lies off the canvas, which
  // leaves the right edge to place the text.
  RECT band{0 - extent.cx, height / 7, width, height / 7 + height / 7};
  int drawn = DrawTextA(canvas.dc(), text, -1, &band, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  EXPECT_GT(drawn, 0);

  InkBox ink = FindInk(canvas, width, height);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.top, band.top);
  EXPECT_LT(ink.bottom, band.bottom);
  EXPECT_GE(ink.right, width - 3);  // the last glyph's right side bearing is a pixel or two
  EXPECT_LE(ink.right, width - 1);
  // Both ink edges are inclusive, hence the + 1. Side bearings belong to the extent but carry no
  // ink, hence the tolerance.
  EXPECT_NEAR(ink.right - ink.left + 1, extent.cx, 3);
  // Centring applies to the line's cell, and the inked glyphs need not sit in the middle of it, so
  // a few rows of difference are allowed.
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (band.top + band.bottom) / 2.0, 3.0);
  // Fully covered pixels carry the text colour itself.
  int white = 0;
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) white += canvas.Pixel(x, y)[0] == 255 && canvas.Pixel(x, y)[2] == 255;
  }
  EXPECT_GT(white, 10);
  SelectObject(canvas.dc(), old);
  EXPECT_TRUE(DeleteObject(font));
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
  gdi_test::DibCanvas canvas(200, 100, 32);
  HFONT font = ArialPixels(20);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  // The default text colour is black, which FindInk could not tell from an untouched canvas; red
  // would give any drawing away.
  SetTextColor(canvas.dc(), RGB(255, 0, 0));
  RECT r{10, 10, 10, 10};
  // DT_CALCRECT stores the measured size in r and returns the text height, so both must come to
  // two line heights. The width is that of the wider line.
  int height = DrawTextA(canvas.dc(), "Line one\nLine two", -1, &r, DT_CALCRECT);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
  EXPECT_EQ(height, 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom - r.top, 2 * tm.tmHeight);
  SIZE one{};
  GetTextExtentPoint32A(canvas.dc(), "Line one", 8, &one);
  SIZE two{};
  GetTextExtentPoint32A(canvas.dc(), "Line two", 8, &two);
  EXPECT_EQ(r.right - r.left, std::max(one.cx, two.cx));
  EXPECT_TRUE(FindInk(canvas, 200, 100).Empty());
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

// OPAQUE fills the text's cell with the background colour; the text colour is what inks.
TEST(TextOut, OpaqueModeFillsTheCellAndTextColourInks) {
  gdi_test::DibCanvas canvas(100, 40, 32);
  HFONT font = ArialPixels(16);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 0, 0));
  ASSERT_TRUE(TextOutA(canvas.dc(), 5, 5, "Hi", 2));
  SIZE extent{};
  GetTextExtentPoint32A(canvas.dc(), "Hi", 2, &extent);
  EXPECT_EQ(canvas.Pixel(5, 5)[0], 255);  // cell corner: background blue
  // The cell starts at (5, 5) and its size is the extent, so the last column inside it is 5 +
  // extent.cx - 1.
  EXPECT_EQ(canvas.Pixel(5 + extent.cx - 1, 5 + extent.cy - 1)[0], 255);
  EXPECT_EQ(canvas.Pixel(5 + extent.cx, 5)[0], 0);  // just outside the cell
  int red = 0;
  for (int y = 5; y < 5 + extent.cy; ++y) {
    // Fully covered glyph pixels have red 255 and blue 0. Antialiased pixels blend in some of the
    // blue background and are not counted.
    for (int x = 5; x < 5 + extent.cx; ++x) red += canvas.Pixel(x, y)[2] == 255 && canvas.Pixel(x, y)[0] == 0;
  }
  EXPECT_GT(red, 5);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

// ETO_CLIPPED keeps the glyphs inside the rectangle; ETO_OPAQUE fills it first.
TEST(ExtTextOut, ClipsToTheRectangleAndFillsItWhenOpaque) {
  gdi_test::DibCanvas canvas(120, 40, 24);
  HFONT font = ArialPixels(24);
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  RECT clip{0, 0, 20, 40};
  // Four 24-pixel W glyphs are far wider than the 20-pixel rectangle, so unclipped text would ink
  // past column 19.
  ASSERT_TRUE(ExtTextOutA(canvas.dc(), 2, 2, ETO_CLIPPED, &clip, "WWWW", 4, nullptr));
  InkBox ink = FindInk(canvas, 120, 40);
  ASSERT_FALSE(ink.Empty());
  EXPECT_LT(ink.right, 20);
  SetBkColor(canvas.dc(), RGB(0, 0, 200));
  RECT box{50, 10, 60, 20};
  // With no string the call just fills the rectangle, using the background colour even though the
  // background mode is TRANSPARENT. The right edge is exclusive: column 55 is filled, column 60 is
  // not.
  ASSERT_TRUE(ExtTextOutA(canvas.dc(), 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
  EXPECT_EQ(canvas.Pixel(55, 15)[0], 200);  // blue
  EXPECT_EQ(canvas.Pixel(60, 15)[0], 0);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

// "Arial" is drawn with its metric-compatible stand-in, so it measures as Liberation Sans
// does, and not as the fallback face.
TEST(FontMapping, ArialMeasuresAsLiberationSans) {
  HDC dc = CreateCompatibleDC(nullptr);
  auto width = [dc](const char* face) {
    HFONT font = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, "Frame rate 12.5", 15, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    return size.cx;
  };
  EXPECT_EQ(width("Arial"), width("Liberation Sans"));
  EXPECT_EQ(width("Courier New"), width("Liberation Mono"));
  // This inequality gives the comparisons around it their meaning: if the two faces measured
  // alike, matching widths would not show which one was chosen.
  EXPECT_NE(width("Arial"), width("DejaVu Sans"));
  EXPECT_EQ(width("No Such Face"), width("DejaVu Sans"));
  DeleteDC(dc);
}

// A negative height is the em height in pixels, a positive one the cell height.
TEST(FontMetrics, HeightSignSelectsEmOrCellHeight) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT em = ArialPixels(20);
  HFONT cell = CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  TEXTMETRICA a{}, b{};
  HGDIOBJ old = SelectObject(dc, em);
  ASSERT_TRUE(GetTextMetricsA(dc, &a));
  // old still holds the DC's original font, because the return value of this second selection is
  // dropped. Restoring it later releases both created fonts.
  SelectObject(dc, cell);
  ASSERT_TRUE(GetTextMetricsA(dc, &b));
  SelectObject(dc, old);
  // Internal leading is the part of the cell height beyond the em, so taking it away must leave
  // the 20 pixels asked for.
  EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 20);
  EXPECT_EQ(a.tmAscent + a.tmDescent, a.tmHeight);
  EXPECT_NEAR(b.tmHeight, 20, 1);
  EXPECT_EQ(b.tmWeight, FW_BOLD);
  // The same number, 20, gives a larger face when read as em height, since the cell adds the
  // leading on top.
  EXPECT_GT(a.tmHeight, b.tmHeight);
  LOGFONTA lf{};
  // GetObject returns the number of bytes written, and the LOGFONT holds the height as requested.
  ASSERT_EQ(GetObject(cell, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, 20);
  DeleteObject(em);
  DeleteObject(cell);
  DeleteDC(dc);
}

}  // namespace
