/*
 * Checks the rules for GDI handles and device contexts: what selecting, deleting, saving and
 * restoring return, and how invalid handles fail. An object selected into a device context cannot
 * be deleted, so the tests put the previous object back, or restore the saved state, before they
 * expect DeleteObject to succeed. Further tests cover device capabilities, the edges of FillRect
 * and the rounding of MulDiv.
 */
#include <gtest/gtest.h>

#include <wingdi.h>

#include <climits>

#include "support/pictures.h"

namespace {

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ oldFont = SelectObject(dc, font);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  EXPECT_NE(oldFont, nullptr);
  EXPECT_EQ(GetObjectType(oldFont), static_cast<DWORD>(OBJ_FONT));
  // A new device context starts with the stock white brush, so that is what the first brush
  // selection hands back.
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  // Selecting the old object returns ours and releases it, which the deletions below depend on.
  EXPECT_EQ(SelectObject(dc, oldFont), font);
  EXPECT_EQ(SelectObject(dc, oldBrush), brush);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, SelectedBitmapIsNotDeletedAndLivesInOneDcOnly) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(a, 4, 4);
  HGDIOBJ old = SelectObject(a, bitmap);
  ASSERT_NE(old, nullptr);
  // The bitmap is still held by the first device context, so the second one refuses it with null
  // and keeps its own.
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(a, old), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));  // gone: the handle is stale now
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_TRUE(DeleteDC(b));
}

TEST(GdiObjects, BadHandlesFailWithoutTouchingMemory) {
  // The address of a local variable is non-null and readable, so a mere null check would let it
  // through; each call has to recognise that no GDI object lives there.
  int notAnObject = 0;
  auto* fake = reinterpret_cast<HDC>(&notAnObject);
  EXPECT_EQ(SelectObject(fake, GetStockObject(BLACK_BRUSH)), nullptr);
  EXPECT_FALSE(DeleteDC(fake));
  EXPECT_FALSE(DeleteObject(&notAnObject));
  EXPECT_EQ(GetObjectA(&notAnObject, 4, &notAnObject), 0);
  // BLACKNESS needs no source, so the null source is not what makes this fail; the bad target is.
  EXPECT_FALSE(BitBlt(fake, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(SetTextColor(fake, 0), CLR_INVALID);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects are never deleted
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(DeviceCaps, TheScreenIsA96DpiThirtyTwoBitDevice) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
  // Drawing on the screen is accepted and kept nowhere.
  EXPECT_TRUE(PatBlt(screen, 0, 0, 10, 10, WHITENESS));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);

  gdi_test::DibCanvas canvas(50, 30, 24);
  // A memory device context reports the size and depth of the bitmap selected into it, not those
  // of the screen.
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 50);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), VERTRES), 30);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 24);
}

TEST(FillRect, PaintsTheRectangleWithTheBrushColourOnly) {
  gdi_test::DibCanvas canvas(6, 6, 32);
  HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
  // Right and bottom are exclusive: columns 1 to 3 and rows 2 to 4 are painted. Pixel (3, 4) is
  // therefore the last one inside, and (4, 4) and (1, 5) are the first ones outside. Bytes lie as
  // blue, green, red, so index 2 holds the 200.
  RECT r{1, 2, 4, 5};
  ASSERT_EQ(FillRect(canvas.dc(), &r, brush), 1);
  EXPECT_EQ(canvas.Pixel(1, 2)[2], 200);
  EXPECT_EQ(canvas.Pixel(3, 4)[1], 100);
  EXPECT_EQ(canvas.Pixel(3, 4)[0], 50);
  EXPECT_EQ(canvas.Pixel(4, 4)[2], 0);
  EXPECT_EQ(canvas.Pixel(1, 5)[2], 0);
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 3), RGB(200, 100, 50));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(DeviceContextState, RestoreDCBringsBackSelectionsAndAttributes) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  SetTextColor(dc, RGB(1, 1, 1));
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  HGDIOBJ stock = SelectObject(dc, brush);
  SetTextColor(dc, RGB(2, 2, 2));
  SetBkMode(dc, TRANSPARENT);
  EXPECT_FALSE(DeleteObject(brush));  // still selected
  // -1 means the most recently saved state. Restoring it also deselects the brush, which is why
  // the deletion that failed above succeeds below.
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), stock);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  EXPECT_TRUE(DeleteDC(dc));
}

struct MulDivCase {
  int number, numerator, denominator, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MulDivCase.
void PrintTo(const MulDivCase& c, std::ostream* os) {
  *os << "MulDiv(" << c.number << ", " << c.numerator << ", " << c.denominator << ")";
}

class MulDivRounding : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRounding, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  const MulDivCase& c = GetParam();
  EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

// 7 * 1 / 2 is 3.5 and gives 4, and its negative gives -4. A zero denominator or a result too
// large for an int gives -1, which is also the proper answer for -1 * 1 / 2. The last case
// multiplies beyond 32 bits but its quotient fits, so the product has to be held in a wider type.
INSTANTIATE_TEST_SUITE_P(Table, MulDivRounding,
                         ::testing::Values(MulDivCase{1, 1, 2, 1}, MulDivCase{-1, 1, 2, -1}, MulDivCase{7, 1, 2, 4},
                                           MulDivCase{-7, 1, 2, -4}, MulDivCase{7, 1, -2, -4},
                                           MulDivCase{140, 72, 96, 105}, MulDivCase{96, 105, 720, 14},
                                           MulDivCase{5, 3, 0, -1}, MulDivCase{INT_MAX, 2, 1, -1},
                                           MulDivCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX}));

}  // namespace
