/*
 * Turns the field planes into rows of 3-byte pixels, thinned or repeated to the requested size.
 * ConvertFields chooses the fields and the end address each one is written back from, then feeds
 * its plane to ConvertHalfRow four lines at a time. The destination pointers and the line number
 * are passed by reference and carry over from one half-row to the next, so the half-rows of a
 * field must come in order. Luma is synthesised in place, so converting a plane changes it and a
 * second conversion would start from altered samples.
 */
#include "qmx/core/picture_output.h"

#include <cstring>

#include "qmx/core/colour_conversion.h"
#include "qmx/core/inverse_block_transform.h"

namespace {

constexpr int kStripPixels = 360;

// Under code 3 the kept lines alternate between the fields (0, 6, 12 from the even one, 3, 9, 15
// from the odd one), so each field fills every second row. Under codes 2 and 4 all kept numbers
// are even: the odd field writes nothing and the even field's rows are adjacent.
bool InterleavesFields(const DecoderCoreContext* context) {
  const int code = context->verticalResampling;
  return context->groupSize == 2 && (code == 1 || code == 3 || code == 6);
}

int RowStride(const DecoderCoreContext* context) { return 3 * context->outputWidth + context->rowFill; }

void ZeroRowFill(const DecoderCoreContext* context, BYTE* row) {
  if (context->rowFill) std::memset(row + 3 * context->outputWidth, 0, context->rowFill);
}

// Code 5: pairs of every three source pixels (3k, 3k + 1 below pair 80, 3k + 2, 3k + 3 from it
// on); the last pair of a 240-wide row ends on pixel 360, the black pixel after the strip.
void CopyTwoOfThree(const BYTE* line, BYTE* row, int width) {
  for (int pair = 0; pair < width / 2; ++pair) {
    // The seam skips three pixels instead of one: pair 79 reads pixels 237 and 238, pair 80 reads
    // 242 and 243. At width 240 the line buffer must therefore hold 361 pixels.
    const int source = 3 * pair + (pair < 80 ? 0 : 2);
    std::memcpy(row + 6 * pair, line + 3 * source, 6);
  }
}

// Code 6: every pixel of the strip twice, into this row and the row above it.
void CopyDoubled(const BYTE* line, BYTE* row, BYTE* rowAbove, int width) {
  // The cap keeps the read inside the strip: width 720 uses all 360 pixels, and a wider row would
  // be filled only up to pixel 720.
  const int pixels = width / 2 < kStripPixels ? width / 2 : kStripPixels;
  for (int p = 0; p < pixels; ++p) {
    std::memcpy(row + 6 * p, line + 3 * p, 3);
    std::memcpy(row + 6 * p + 3, line + 3 * p, 3);
  }
  std::memcpy(rowAbove, row, 6 * pixels);
}

}  // namespace

// Code 5 keeps 0, 1, 3, 4 and drops 2, 5, 8, which makes two rows out of every three lines.
int KeepLine(int n, int verticalCode) {
  switch (verticalCode) {
    case 2: return n % 2 == 0;
    case 3: return n % 3 == 0;
    case 4: return n % 4 == 0;
    case 5: return (n + 1) % 3 != 0;
    default: return 1;
  }
}

void ConvertHalfRow(SHORT* halfRow, BYTE*& firstDestination, BYTE*& secondDestination, DecoderCoreContext* context,
                    int& lineNumber, DecoderCoreSlot* firstDetailSlot, DecoderCoreSlot* secondDetailSlot) {
  const int width = context->outputWidth;
  const int horizontal = context->horizontalResampling;
  const int vertical = context->verticalResampling;
  const bool strips = context->groupSize == 8;
  const bool viaLineBuffers = horizontal == 5 || horizontal == 6;
  // With interleaved fields one step passes over the other field's row, so both a new line and a
  // repeated one stay on the rows of their own field.
  const int rowStep = RowStride(context) * (InterleavesFields(context) ? 2 : 1);
  // The line number advances in the loop header so that a dropped line still counts; otherwise the
  // pattern of kept lines would drift.
  for (int i = 0; i < 4; ++i, lineNumber += context->groupSize == 2 ? 2 : 1) {
    // A dropped line leaves the destinations, its luma samples and the detail slots untouched.
    if (vertical != 1 && vertical != 6 && !KeepLine(lineNumber, vertical)) continue;
    SHORT* luma = halfRow + i * kCoreLumaLineSamples;
    const SHORT* cr = halfRow + kCoreCrLinesOffset + i * kCoreChromaLineSamples;
    const SHORT* cb = halfRow + kCoreCbLinesOffset + i * kCoreChromaLineSamples;
    SynthesizeLumaLine(luma, luma);

    firstDestination -= rowStep;
    // Horizontal codes 5 and 6 pick or repeat pixels after the conversion, so the converted line
    // goes to a buffer first; with the other codes it is written straight into the picture.
    BYTE* firstTarget = viaLineBuffers ? context->lineBuffers[0] : firstDestination;
    BYTE* secondTarget = nullptr;
    // Only groups of 8 get two rows from one line, one for each of two pictures. In other groups
    // the second destination is null and must not be moved.
    if (strips) {
      secondDestination -= rowStep;
      secondTarget = viaLineBuffers ? context->lineBuffers[1] : secondDestination;
    }
    if (context->codingMode == 2) {
      ConvertDetailLineToRgb(luma, luma + 384, cr, cb, firstTarget, secondTarget, context->groupSize, horizontal,
                             i % 2 == 0 ? firstDetailSlot : secondDetailSlot, kCoreMode2Steps);
    } else {
      ConvertLineToRgb(luma, cr, cb, firstTarget, secondTarget, context->groupSize, horizontal);
    }

    // The addresses are saved here because code 6 moves the destination on through the reference
    // below, while the first row is still needed.
    BYTE* rows[2] = {firstDestination, secondDestination};  // the rows of this line
    for (int t = 0; t < (strips ? 2 : 1); ++t) {
      BYTE*& destination = t == 0 ? firstDestination : secondDestination;
      const BYTE* line = context->lineBuffers[t];
      if (horizontal == 5) CopyTwoOfThree(line, rows[t], width);
      if (horizontal == 6) {
        destination -= rowStep;
        CopyDoubled(line, destination, rows[t], width);
      }
      // The fill must be zeroed before the row is repeated, since that copy takes the whole
      // stride, fill included.
      ZeroRowFill(context, rows[t]);
      if (horizontal != 6 && vertical == 6) {
        // The line again into the next row: the same bytes a second conversion would give (the
        // detail slot of coding mode 2 would be set back to give the same detail line).
        destination -= rowStep;
        std::memcpy(destination, rows[t], RowStride(context));
      }
    }
  }
}

void ConvertFields(DecoderCoreContext* context) {
  int first = 0;
  int last = 3;
  const int selector = context->pictureSelector;
  if (selector > 0) {
    if (context->groupSize == 2) {
      first = 2 * (selector - 1);
      last = first + 1;
    } else {
      // In groups of 8 two pictures share a field: selectors 5 and 6 both give field 2.
      first = last = context->groupSize == 4 ? selector - 1 : (selector - 1) / 2;
    }
  }
  BYTE* scratchEnd = context->scratchPicture + kDecoderCoreScratchEnd;
  const int halfRows = 2 * DecoderCoreBlockRows(context);
  for (int field = first; field <= last; ++field) {
    BYTE* firstDestination = nullptr;
    BYTE* secondDestination = nullptr;
    // Counted from the first converted field, so a selected picture lands in pictureEnds[0]
    // whatever its number.
    const int index = field - first;
    switch (context->groupSize) {
      case 2:
        firstDestination = context->pictureEnds[index / 2];
        // The first field of a frame lands on the top row, the other field on the row below.
        if (field % 2 == 0 && InterleavesFields(context)) firstDestination += 3 * context->outputWidth;
        break;
      case 4:
        firstDestination = context->pictureEnds[index];
        break;
      default:
        if (selector == 0) {
          firstDestination = context->pictureEnds[2 * index];
          secondDestination = context->pictureEnds[2 * index + 1];
        } else if (selector % 2 == 1) {
          // ConvertHalfRow writes both pictures of the field, so the one that was not asked for
          // goes to the scratch picture.
          firstDestination = context->pictureEnds[0];
          secondDestination = scratchEnd;
        } else {
          firstDestination = scratchEnd;
          secondDestination = context->pictureEnds[0];
        }
        break;
    }
    int lineNumber = context->groupSize == 2 && field % 2 == 1 ? 1 : 0;
    SHORT* plane = DecoderCoreFieldPlane(context, field);
    for (int halfRow = 0; halfRow < halfRows; ++halfRow) {
      ConvertHalfRow(plane + halfRow * kCoreHalfRowSamples, firstDestination, secondDestination, context, lineNumber,
                     context->slots[28 + field], context->slots[32 + field]);
    }
  }
}
