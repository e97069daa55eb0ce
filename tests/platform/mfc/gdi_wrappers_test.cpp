/*
 * Checks the MFC wrappers for device contexts, fonts and bitmaps, and the geometry of CRect,
 * CPoint and CSize. The drawing tests work in memory device contexts and need no window. A
 * selected object is swapped for the previous one before the test ends, because the locals are
 * destroyed in reverse order and a font or bitmap may go before its device context.
 */
#include <gtest/gtest.h>

#include <afxwin.h>

namespace {

// CreatePointFont takes tenths of a point: at 96 dpi, 10.5 pt is 14 pixels of em height,
// the overlay's largest font.
TEST(CFont, PointFontHeightFollowsTheDeviceResolution) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // At 96 dpi this is 140 * 72 / 96 = 105 tenths, which must convert back to 14 pixels.
  int tenths = MulDiv(14 * 10, 72, dc.GetDeviceCaps(LOGPIXELSY));
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(tenths, "Arial", &dc));
  LOGFONT lf{};
  ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
  // A negative height asks for the em height rather than the cell height.
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  CFont screenFont;
  ASSERT_TRUE(screenFont.CreatePointFont(120, "Courier New"));
  ASSERT_EQ(screenFont.GetLogFont(&lf), static_cast<int>(sizeof lf));
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels; without a device context the screen's
  // resolution applies.
  EXPECT_EQ(lf.lfHeight, -16);
}

// SelectObject hands back the previous object as a wrapper that can be selected back.
TEST(CDC, SelectObjectReturnsAWrapperOfThePreviousObject) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CFont font;
  ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
  CFont* old = dc.SelectObject(&font);
  ASSERT_NE(old, nullptr);
  EXPECT_NE(old->m_hObject, font.m_hObject);
  // Both lookups return the very CFont object that owns the handle, not a temporary wrapper around
  // it.
  EXPECT_EQ(dc.GetCurrentFont(), &font);  // the permanent wrapper comes back
  EXPECT_EQ(CFont::FromHandle(font), &font);
  EXPECT_EQ(dc.SelectObject(old), &font);
  EXPECT_NE(dc.GetCurrentFont()->m_hObject, font.m_hObject);
}

// The overlay's steps through the wrappers: a DIB section in a memory DC, right-aligned text.
TEST(CDC, DrawsTextIntoADibSectionThroughTheWrappers) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 160;
  info.bmiHeader.biHeight = 120;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  CBitmap bitmap;
  // The wrapper takes over the handle, and bits points into the section's memory, so the pixels
  // can be read only while the bitmap exists.
  ASSERT_TRUE(bitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  ASSERT_NE(oldBitmap, nullptr);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, "Arial", &dc));
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 255, 0));
  CString text("25 fps");
  CSize extent = dc.GetTextExtent(text);
  EXPECT_GT(extent.cx, 0);
  // The band is 120 / 7 = 17 rows high and starts left of the bitmap by the text's width; right
  // alignment still ends the text at column 160.
  CRect band(0 - extent.cx, 0, 160, 120 / 7);
  EXPECT_GT(dc.DrawText(text, band, DT_SINGLELINE | DT_VCENTER | DT_RIGHT), 0);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBitmap);
  int green = 0;
  const auto* pixels = static_cast<const uint8_t*>(bits);
  // Each pixel takes four bytes in the order blue, green, red, unused, so offset 1 is green.
  // 32-bit rows have no padding, and the count does not depend on row order.
  for (int i = 0; i < 160 * 120; ++i) green += pixels[i * 4 + 1] != 0;
  EXPECT_GT(green, 10);
  dc.FillSolidRect(0, 0, 4, 4, RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));  // as MFC leaves it
}

TEST(CRect, GeometryHelpers) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  // The left and top edges belong to the rectangle, the right and bottom edges do not.
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
  r.OffsetRect(CPoint(-10, -20));
  EXPECT_EQ(r, CRect(0, 0, 100, 50));
  r.DeflateRect(10, 5);
  EXPECT_EQ(r.TopLeft(), CPoint(10, 5));
  // After deflating, r is (10, 5, 90, 45); the intersection takes the larger left and top and the
  // smaller right and bottom.
  EXPECT_EQ((r & CRect(50, 0, 200, 20)), CRect(50, 5, 90, 20));
  EXPECT_EQ((r | CRect(0, 0, 1, 1)), CRect(0, 0, 90, 45));
  // Zero width is enough to be empty, even with a height of 4.
  EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
  CRect inverted(9, 9, 1, 1);
  inverted.NormalizeRect();
  EXPECT_EQ(inverted, CRect(1, 1, 9, 9));
  EXPECT_EQ(CSize(3, 4) + CSize(1, 1), CSize(4, 5));
}

}  // namespace
