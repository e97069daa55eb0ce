// Hand assembly of coded picture groups for the decoder core's tests: slot data written as bit
// strings in reading order, group headers set field by field, and the core's process-wide
// context set up once for the test program.
#pragma once

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "qmx/core/decoder_core.h"
#include "qmx/core/decoder_core_context.h"
#include "slot_bits.h"

// A coded picture group: header area of 1472 bytes (all slots empty), then the slot data.
class TestGroup {
 public:
  TestGroup();
  // Group word: size code (0: 4 pictures, 1: 2, 2: 8), line standard, coding mode, single-picture flag.
  TestGroup& Word(int sizeCode, int lineStandard, int codingMode, bool singlePicture = false);
  TestGroup& TemporalMode(SHORT mode);
  TestGroup& Slot(int slot, SHORT countMinusOne, WORD quantiser);  // mode 0
  TestGroup& Slot(int slot, SHORT countMinusOne, signed char first, signed char second);  // modes 1, 2
  TestGroup& AllQuantisers(signed char first, signed char second);
  TestGroup& BlockFlag(int block);
  TestGroup& Value(DWORD offset, DWORD value);
  TestGroup& Data(const BitString& bits);
  // The group's bytes: the header area of its coding mode followed by the data.
  std::vector<BYTE> Bytes() const;

 private:
  std::vector<BYTE> m_header;
  std::vector<BYTE> m_data;
};

// Eight bitmap buffers of the size the core asks for, plus a guard area; all filled with a
// byte no decoded picture of the tests contains.
constexpr BYTE kCanary = 0xA5;
constexpr DWORD kGuardBytes = 64;
class TestBitmaps {
 public:
  TestBitmaps();
  BYTE* const* Buffers() const { return m_pointers; }
  BYTE* operator[](int i) const { return m_pointers[i]; }
  void Fill(BYTE value = kCanary);
  // True when no byte from `from` up to the end of buffer i (guard included) changed.
  bool UntouchedFrom(int i, DWORD from) const;
  // The pixel (blue, green, red) at picture row `row` (0 is the top) of a bottom-up bitmap.
  const BYTE* Pixel(int i, int width, int height, int row, int column) const;

 private:
  std::vector<std::vector<BYTE>> m_storage;
  BYTE* m_pointers[8];
};

// One decode call: returns the count and keeps the records.
struct DecodeResult {
  int count = 0;
  DecoderCorePicture pictures[8] = {};
};
DecodeResult Decode(const std::vector<BYTE>& group, const TestBitmaps& bitmaps, int selector = 0, int scale = 0,
                    int sizeIndex = 0, int nativeSize = 1);

// A group of random size, line standard, coding mode, flags and quantisers whose slot data
// reads whatever the call's slot count: random positions and values (large ones too), runs
// that add up to four per entry.
std::vector<BYTE> RandomGroup(std::mt19937& random);

// The grey a pixel of luma Y and neutral chroma shows: ((Y - 16) * 74) >> 6, clamped.
int GreyOfLuma(int y);
