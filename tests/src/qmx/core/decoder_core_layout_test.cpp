// Output sizes and picture layout: both size tables and their refusals, the BMP header, where
// each field line lands (8-picture strip order, selector and single-picture flag, interleaved
// frames, the resampling codes), and that nothing outside a picture's rows is written. The
// field planes are filled by hand so that every field line shows one grey of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core_test_support.h"
#include "qmx/core/decoder_core_layout.h"
#include "qmx/core/picture_output.h"

namespace {

// The grey luma of line `line` of field `field`, left or right strip.
int LineLuma(int field, int line, int strip) { return 16 + (7 * line + 59 * field + 101 * strip) % 220; }

// Every luma line of a field plane gets a low band of 4 Y (which the synthesis and the doubling
// turn into Y at every pixel), chroma 256 (neutral).
void FillPlanes(DecoderCoreContext* context) {
  for (int field = 0; field < 4; ++field) {
    SHORT* plane = DecoderCoreFieldPlane(context, field);
    for (int halfRow = 0; halfRow < 72; ++halfRow) {
      SHORT* half = plane + halfRow * kCoreHalfRowSamples;
      for (int i = 0; i < 4; ++i) {
        const int line = 4 * halfRow + i;
        SHORT* luma = half + i * kCoreLumaLineSamples;
        // Clearing the whole line first leaves the upper eight samples of each 16-sample unit at
        // zero, so nothing from an earlier test adds detail to the flat grey.
        std::memset(luma, 0, kCoreLumaLineSamples * sizeof(SHORT));
        // Units 0 to 11 hold the left strip's luma and units 12 to 24 the right strip's, so a
        // picture that reads the wrong strip shows a different grey.
        for (int unit = 0; unit < 25; ++unit)
          for (int k = 0; k < 8; ++k) luma[16 * unit + k] = static_cast<SHORT>(4 * LineLuma(field, line, unit >= 12));
        for (int c = 0; c < kCoreChromaLineSamples; ++c) {
          half[kCoreCrLinesOffset + i * kCoreChromaLineSamples + c] = 256;
          half[kCoreCbLinesOffset + i * kCoreChromaLineSamples + c] = 256;
        }
      }
    }
  }
}

// What the tables say a call gives.
struct Expected {
  int width;
  int height;
  int horizontal;  // 1 every pixel, 2..4 every n-th, 5 two of three, 6 every pixel twice
  int vertical;    // which line n row r shows: 1 r, 2 2r, 3 3r, 4 4r, 5 3(r/2) + r%2, 6 r/2
};

int SourceLine(int vertical, int row) {
  switch (vertical) {
    case 2: return 2 * row;
    case 3: return 3 * row;
    case 4: return 4 * row;
    case 5: return 3 * (row / 2) + row % 2;
    case 6: return row / 2;
    default: return row;
  }
}

// Pixels per strip that a row of this width shows.
int StripPixels(const Expected& e, int groupSize) { return groupSize == 8 ? e.width : e.width / 2; }

// Runs the layout and colour stages without decoding any coefficients. A test calls Prepare, which
// resets the bitmaps and sets up the core's context for one call, and then ConvertAndCheck, which
// fills that context's planes, converts them and compares pixels. The order matters: ConvertFields
// receives nothing but the context, so it works on whatever the last Prepare left there.
class LayoutTest : public ::testing::Test {
 protected:
  // The group carries no coefficient data, because the planes are filled by hand later. The first
  // Word argument selects the group size: 1 for 2 pictures, 0 for 4 and 2 for 8.
  std::vector<BYTE> Header(int groupSize, int standard, bool single = false) {
    TestGroup group;
    group.Word(groupSize == 2 ? 1 : groupSize == 4 ? 0 : 2, standard, 0, single);
    return group.Bytes();
  }

  // Returns the number of pictures the call will give, or 0 when it is refused. The layout result
  // is dropped, since the checks look at the bitmaps instead. Refilling the bitmaps first lets a
  // later check tell written bytes from untouched ones.
  int Prepare(const std::vector<BYTE>& header, int selector, int scale, int sizeIndex, int nativeSize) {
    bitmaps_.Fill();
    DecoderCoreLayout layout = {};
    context_ = DecoderCoreGetContext();
    return PrepareDecoderCoreCall(context_, header.data(), static_cast<DWORD>(header.size()), bitmaps_.Buffers(),
                                  selector, scale, sizeIndex, nativeSize, &layout);
  }

  // Converts hand-filled planes and checks every row of `count` pictures against the field
  // lines they must show: picture `picture` of the group lands in bitmap `bitmap`.
  void ConvertAndCheck(int groupSize, int standard, const Expected& e, const std::vector<int>& pictures,
                       const std::string& label) {
    // Needs a successful Prepare before it, for context_ and for the BMP headers that are read
    // back below.
    FillPlanes(context_);
    ConvertFields(context_);
    const DWORD size = DecoderCoreBitmapSize(e.width, e.height);
    // Goes through all eight buffers, not just those in `pictures`: a buffer without a picture
    // must be untouched from its first byte, header included.
    for (size_t bitmap = 0; bitmap < 8; ++bitmap) {
      if (bitmap >= pictures.size()) {
        EXPECT_TRUE(bitmaps_.UntouchedFrom(static_cast<int>(bitmap), 0)) << label << " bitmap " << bitmap;
        continue;
      }
      EXPECT_TRUE(bitmaps_.UntouchedFrom(static_cast<int>(bitmap), size)) << label << " past bitmap " << bitmap;
      DecoderCoreBitmapInfo info = {};
      ASSERT_TRUE(DecoderCoreReadBitmapInfo(bitmaps_[static_cast<int>(bitmap)], kDecoderCoreBitmapBytes, &info));
      ASSERT_EQ(info.width, e.width) << label;
      ASSERT_EQ(info.height, e.height) << label;
      const int picture = pictures[bitmap];
      for (int row = 0; row < e.height; ++row) {
        const int n = SourceLine(e.vertical, row);
        const int field = groupSize == 2 ? 2 * picture + n % 2 : picture % 4;
        const int line = groupSize == 2 ? n / 2 : n;
        for (int column = 0; column < e.width; ++column) {
          // Pictures of 2- and 4-picture groups span both strips, and the right one starts at half
          // the output width, at column 360 of 720 or 120 of 240.
          const int strip = groupSize == 8 ? picture / 4 : column >= StripPixels(e, groupSize);
          int grey = GreyOfLuma(LineLuma(field, line, strip));
          if (e.horizontal == 5 && column == e.width - 1) grey = 0;  // source pixel 360, black
          const BYTE* pixel = bitmaps_.Pixel(static_cast<int>(bitmap), e.width, e.height, row, column);
          if (pixel[0] != grey || pixel[1] != grey || pixel[2] != grey) {
            ADD_FAILURE() << label << " bitmap " << bitmap << " row " << row << " column " << column << ": "
                          << int(pixel[0]) << " wanted " << grey << " (field " << field << " line " << line << ")";
            // One wrong pixel ends the check, so a misplaced picture reports a single failure and
            // not one per pixel.
            return;
          }
        }
        // BMP rows are padded to a multiple of four bytes. Of the widths tested, 90 alone needs
        // it: 270 bytes of pixels and 2 of fill, which sit where pixel 90 would start and must be
        // zero.
        if (e.width == 90) {
          const BYTE* fill = bitmaps_.Pixel(static_cast<int>(bitmap), e.width, e.height, row, 90);
          EXPECT_EQ(fill[0] | fill[1], 0) << label << " row fill";
        }
      }
    }
  }

  TestBitmaps bitmaps_;
  // Null until Prepare runs. It points to the context the core hands out, which the fixture does
  // not own.
  DecoderCoreContext* context_ = nullptr;
};

// For a call that decodes the whole group, where picture i lands in bitmap i.
std::vector<int> AllPictures(int groupSize) {
  std::vector<int> pictures;
  for (int i = 0; i < groupSize; ++i) pictures.push_back(i);
  return pictures;
}

}  // namespace

// At scale 2 the width shrinks to a quarter but the height still only halves, which is why the
// vertical code stays 2.
TEST_F(LayoutTest, NativeSizesByGroupSizeAndScale) {
  struct Case { int groupSize; int scale; Expected e[2]; } cases[] = {
      {2, 0, {{720, 480, 1, 1}, {720, 576, 1, 1}}},
      {2, 1, {{360, 240, 2, 2}, {360, 288, 2, 2}}},
      {2, 2, {{180, 240, 4, 2}, {180, 288, 4, 2}}},
      {4, 0, {{720, 240, 1, 1}, {720, 288, 1, 1}}},
      {4, 1, {{360, 120, 2, 2}, {360, 144, 2, 2}}},
      {4, 2, {{180, 120, 4, 2}, {180, 144, 4, 2}}},
      {8, 0, {{360, 240, 1, 1}, {360, 288, 1, 1}}},
      {8, 1, {{180, 120, 2, 2}, {180, 144, 2, 2}}},
      {8, 2, {{90, 120, 4, 2}, {90, 144, 4, 2}}},
  };
  for (const Case& c : cases) {
    for (int standard = 0; standard < 2; ++standard) {
      const std::string label = std::to_string(c.groupSize) + " pictures, scale " + std::to_string(c.scale) +
                                ", standard " + std::to_string(standard);
      // Size index 5 belongs to standard 1 when a size is requested. Passing it for both standards
      // shows that the native sizes ignore the index.
      ASSERT_EQ(Prepare(Header(c.groupSize, standard), 0, c.scale, 5, 1), c.groupSize) << label;
      ConvertAndCheck(c.groupSize, standard, c.e[standard], AllPictures(c.groupSize), label);
    }
  }
}

// Indexes 0 to 3 are the sizes of standard 0 and 4 to 7 the same four for standard 1. The expected
// sizes hold for scale 0; for higher scales the test checks just whether the call is accepted.
TEST_F(LayoutTest, RequestedSizesAndTheScalesEachAccepts) {
  struct Case { int groupSize; int index; int highestScale; Expected e[2]; } cases[] = {
      {2, 0, 0, {{720, 480, 1, 1}, {720, 576, 1, 1}}},
      {2, 1, 1, {{360, 240, 2, 2}, {360, 288, 2, 2}}},
      {2, 2, 2, {{180, 120, 4, 4}, {180, 144, 4, 4}}},
      {2, 3, 2, {{240, 160, 3, 3}, {240, 192, 3, 3}}},
      {4, 0, 0, {{720, 480, 1, 6}, {720, 576, 1, 6}}},
      {4, 1, 0, {{360, 240, 2, 1}, {360, 288, 2, 1}}},
      {4, 2, 2, {{180, 120, 4, 2}, {180, 144, 4, 2}}},
      {4, 3, 0, {{240, 160, 3, 5}, {240, 192, 3, 5}}},
      {8, 0, 0, {{720, 480, 6, 6}, {720, 576, 6, 6}}},
      {8, 1, 0, {{360, 240, 1, 1}, {360, 288, 1, 1}}},
      {8, 2, 1, {{180, 120, 2, 2}, {180, 144, 2, 2}}},
      {8, 3, 0, {{240, 160, 5, 5}, {240, 192, 5, 5}}},
  };
  for (const Case& c : cases) {
    for (int standard = 0; standard < 2; ++standard) {
      const int sizeIndex = c.index + 4 * standard;
      for (int scale = 0; scale <= 2; ++scale) {
        const std::string label = std::to_string(c.groupSize) + " pictures, index " + std::to_string(sizeIndex) +
                                  ", scale " + std::to_string(scale);
        const int count = Prepare(Header(c.groupSize, standard), 0, scale, sizeIndex, 0);
        if (scale > c.highestScale) {
          EXPECT_EQ(count, 0) << label;
          continue;
        }
        ASSERT_EQ(count, c.groupSize) << label;
        if (scale == 0) ConvertAndCheck(c.groupSize, standard, c.e[standard], AllPictures(c.groupSize), label);
      }
      // An index of the other line standard is refused.
      EXPECT_EQ(Prepare(Header(c.groupSize, standard), 0, 0, c.index + 4 * (1 - standard), 0), 0);
    }
  }
  // 8 and -1 lie just outside the index range 0 to 7.
  EXPECT_EQ(Prepare(Header(4, 0), 0, 0, 8, 0), 0);
  EXPECT_EQ(Prepare(Header(4, 0), 0, 0, -1, 0), 0);
}

TEST_F(LayoutTest, ASelectedPictureIsItsPictureOfTheWholeGroupInBitmapZero) {
  struct Case { int groupSize; int sizeIndex; int nativeSize; Expected e; } cases[] = {
      {2, 0, 1, {720, 480, 1, 1}},
      {2, 3, 0, {240, 160, 3, 3}},
      {4, 0, 0, {720, 480, 1, 6}},
      {8, 0, 1, {360, 240, 1, 1}},
      {8, 3, 0, {240, 160, 5, 5}},
      {8, 0, 0, {720, 480, 6, 6}},
  };
  for (const Case& c : cases) {
    for (int selector = 1; selector <= c.groupSize; ++selector) {
      const std::string label = std::to_string(c.groupSize) + " pictures, selector " + std::to_string(selector);
      ASSERT_EQ(Prepare(Header(c.groupSize, 0), selector, 0, c.sizeIndex, c.nativeSize), 1) << label;
      // Selector k is picture k - 1; for 8 pictures that is the left strip of field (k-1)/2
      // for odd k (picture (k-1)/2), the right strip for even k (picture (k-1)/2 + 4).
      const int picture = c.groupSize == 8 ? (selector - 1) / 2 + (selector % 2 == 0 ? 4 : 0) : selector - 1;
      // For 8 pictures, selectors 1 to 8 give pictures 0, 4, 1, 5, 2, 6, 3, 7. The one-entry list
      // also makes the check demand that bitmaps 1 to 7 stay untouched.
      ConvertAndCheck(c.groupSize, 0, c.e, {picture}, label);
    }
  }
  // Selectors above the count or below 1 decode the whole group.
  EXPECT_EQ(Prepare(Header(4, 0), 5, 0, 0, 1), 4);
  EXPECT_EQ(Prepare(Header(4, 0), -1, 0, 0, 1), 4);
}

TEST_F(LayoutTest, TheSinglePictureFlagWinsOverTheSelector) {
  ASSERT_EQ(Prepare(Header(8, 1, true), 0, 0, 0, 1), 1);
  ConvertAndCheck(8, 1, {360, 288, 1, 1}, {0}, "8 pictures, single");
  // Selector 2 alone would give picture 1; with the flag set the result is picture 0.
  ASSERT_EQ(Prepare(Header(2, 0, true), 2, 0, 0, 1), 1);
  ConvertAndCheck(2, 0, {720, 480, 1, 1}, {0}, "2 pictures, single, selector 2");
}

TEST_F(LayoutTest, TheBmpHeaderOfEveryPicture) {
  ASSERT_EQ(Prepare(Header(8, 0), 0, 2, 0, 1), 8);  // 90 x 120, rows of 272 bytes
  // The file size is 54 + 120 * 272 = 32,694, or 0x7FB6, stored low byte first. The image size
  // field stays 0.
  const BYTE expected[54] = {0x42, 0x4D, 0xB6, 0x7F, 0, 0,  // 32,694
                             0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 90, 0, 0, 0, 120, 0, 0, 0, 1, 0, 24, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::memcmp(bitmaps_[i], expected, 54), 0) << i;
  EXPECT_EQ(DecoderCoreBitmapSize(90, 144), 39222u);
  EXPECT_EQ(DecoderCoreBitmapSize(720, 576), 1244214u);
  DecoderCoreBitmapInfo info = {};
  // A buffer of exactly the bitmap's size is accepted, and one byte less is refused below.
  ASSERT_TRUE(DecoderCoreReadBitmapInfo(bitmaps_[0], 32694, &info));
  EXPECT_EQ(info.rowBytes, 272u);
  EXPECT_EQ(info.bitmapSize, 32694u);
  EXPECT_FALSE(DecoderCoreReadBitmapInfo(bitmaps_[0], 32693, &info));  // larger than the buffer
  // Byte 22 is the low byte of the height, and 120 fits in it, so clearing this one byte makes the
  // height 0.
  bitmaps_[0][22] = 0;  // height 0
  EXPECT_FALSE(DecoderCoreReadBitmapInfo(bitmaps_[0], kDecoderCoreBitmapBytes, &info));
}

TEST_F(LayoutTest, AMissingBitmapBufferFailsTheCallBeforeAnythingIsWritten) {
  BYTE* buffers[8];
  for (int i = 0; i < 8; ++i) buffers[i] = bitmaps_[i];
  // All eight pictures need a buffer, and the gap is in the sixth. Bitmap 0 has a good buffer, so
  // finding it untouched shows that the buffers were checked before its header was written.
  buffers[5] = nullptr;
  const std::vector<BYTE> header = Header(8, 0);
  DecoderCoreLayout layout = {};
  bitmaps_.Fill();
  EXPECT_EQ(PrepareDecoderCoreCall(DecoderCoreGetContext(), header.data(), static_cast<DWORD>(header.size()), buffers,
                                   0, 0, 0, 1, &layout), 0);
  EXPECT_TRUE(bitmaps_.UntouchedFrom(0, 0));
  // A selected picture needs bitmap 0 only.
  EXPECT_EQ(PrepareDecoderCoreCall(DecoderCoreGetContext(), header.data(), static_cast<DWORD>(header.size()), buffers,
                                   3, 0, 0, 1, &layout), 1);
}

// Seven lines cover two full periods of the three-line codes. Code 6 keeps the same lines as code
// 1, because it repeats lines and drops none.
TEST_F(LayoutTest, KeptLinesOfEachVerticalCode) {
  struct Case { int code; std::vector<int> kept; } cases[] = {
      {1, {0, 1, 2, 3, 4, 5, 6}}, {2, {0, 2, 4, 6}}, {3, {0, 3, 6}}, {4, {0, 4}}, {5, {0, 1, 3, 4, 6}}, {6, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    std::vector<int> kept;
    for (int n = 0; n < 7; ++n)
      if (KeepLine(n, c.code)) kept.push_back(n);
    EXPECT_EQ(kept, c.kept) << c.code;
  }
}

TEST_F(LayoutTest, ResampledPicturesAreTheNativePicturesKeptRowsAndPixels) {
  // Planes of random samples: each requested size against the native scale-0 pictures.
  std::mt19937 random(18);
  std::vector<SHORT> planes[4];
  const size_t samples = 36 * kCoreBlockRowSamples;
  struct Case { int groupSize; int sizeIndex; int width; int height; int horizontal; int vertical; } cases[] = {
      {2, 1, 360, 240, 2, 2}, {2, 2, 180, 120, 4, 4}, {2, 3, 240, 160, 3, 3},
      {4, 0, 720, 480, 1, 6}, {4, 1, 360, 240, 2, 1}, {4, 2, 180, 120, 4, 2}, {4, 3, 240, 160, 3, 5},
      {8, 0, 720, 480, 6, 6}, {8, 2, 180, 120, 2, 2}, {8, 3, 240, 160, 5, 5},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Prepare(Header(c.groupSize, 0), 0, 0, 0, 1), c.groupSize);
    for (int f = 0; f < 4; ++f) {
      planes[f].resize(samples);
      // The subtraction is unsigned and wraps for remainders below 50; the cast to SHORT brings
      // these back to -50 to -1, so the samples run from -50 to 549.
      for (SHORT& s : planes[f]) s = static_cast<SHORT>(random() % 600 - 50);
      std::memcpy(DecoderCoreFieldPlane(context_, f), planes[f].data(), samples * sizeof(SHORT));
    }
    ConvertFields(context_);
    std::vector<std::vector<BYTE>> native;
    // Copies the native pictures out, because the next Prepare refills the same buffers.
    for (int i = 0; i < c.groupSize; ++i) native.emplace_back(bitmaps_[i], bitmaps_[i] + kDecoderCoreBitmapBytes);
    const int nativeWidth = c.groupSize == 8 ? 360 : 720;
    const int nativeHeight = c.groupSize == 2 ? 480 : 240;

    ASSERT_EQ(Prepare(Header(c.groupSize, 0), 0, 0, c.sizeIndex, 0), c.groupSize);
    // Loads the saved samples again, so that both conversions start from the same planes whatever
    // the first run left in them.
    for (int f = 0; f < 4; ++f) std::memcpy(DecoderCoreFieldPlane(context_, f), planes[f].data(), samples * sizeof(SHORT));
    ConvertFields(context_);
    for (int i = 0; i < c.groupSize; ++i) {
      for (int row = 0; row < c.height; ++row) {
        const int nativeRow = SourceLine(c.vertical, row);
        for (int column = 0; column < c.width; ++column) {
          int nativeColumn = column;
          switch (c.horizontal) {
            case 2: case 3: case 4: nativeColumn = c.horizontal * column; break;
            // Code 5 takes two pixels of three and skips two more from column 160 on: column 159
            // shows pixel 238, column 160 pixel 242 and column 238 pixel 359. Column 239 gives 3 *
            // 119 + 1 + 2 = 360, one past the 360-pixel strip, hence the black pixel.
            case 5: nativeColumn = 3 * (column / 2) + column % 2 + (column / 2 >= 80 ? 2 : 0); break;
            case 6: nativeColumn = column / 2; break;
            default: break;
          }
          const BYTE* got = bitmaps_.Pixel(i, c.width, c.height, row, column);
          if (nativeColumn >= nativeWidth) {
            ASSERT_EQ(got[0] | got[1] | got[2], 0) << "source pixel 360 is black";
            continue;
          }
          // BMP rows are stored bottom up, so row 0 is the last in the buffer. Native rows of 360
          // or 720 pixels take 1,080 or 2,160 bytes and need no fill, so 3 * nativeWidth is the
          // full row length.
          const BYTE* want = native[i].data() + 54 + static_cast<size_t>(nativeHeight - 1 - nativeRow) * 3 * nativeWidth +
                             3 * nativeColumn;
          ASSERT_EQ(std::memcmp(got, want, 3), 0) << c.groupSize << " pictures, index " << c.sizeIndex << " picture "
                                                 << i << " row " << row << " column " << column;
        }
      }
    }
  }
}
