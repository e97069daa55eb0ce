/*
 * Assembles coded groups in memory, runs them through the decoder core and gives tests the means
 * to check the resulting bitmaps. A group grows through chained setters that write little-endian
 * fields into one header buffer; the final bytes are that header, cut to the length its coding
 * mode needs, followed by the packed slot data. Random groups go through the same setters. The
 * core is set up once before the first test and taken down after the last, so tests share one
 * context.
 */
#include "core_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qmx/core/core_kernels.h"

namespace {

// The core's context lives from module load to unload; the test program stands in for both.
// QMX_CORE_KERNELS=scalar runs every test on the reference kernels instead of the SIMD ones.
class DecoderCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    DecoderCoreInit();
    const char* kernels = std::getenv("QMX_CORE_KERNELS");
    if (kernels && std::string(kernels) == "scalar") UseCoreKernels(ScalarCoreKernels());
    std::printf("decoder core kernels: %s\n", CoreKernels().name);
  }
  void TearDown() override { DecoderCoreTerm(); }
};
// Registration runs during static initialisation, before the tests start, and googletest then owns
// and deletes the environment.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DecoderCoreEnvironment);

void PutLittle16(std::vector<BYTE>& bytes, size_t offset, WORD value) {
  bytes[offset] = static_cast<BYTE>(value);
  bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

// Zeroed count fields would mean one entry per slot, so each slot is set to -1 here, which is
// empty.
TestGroup::TestGroup() : m_header(1472, 0) {
  for (int slot = 0; slot < 36; ++slot) Slot(slot, -1, 0);
}

// Overwrites all four bytes of the word. Coding mode 1 with the single-picture flag gives
// 0x80000800.
TestGroup& TestGroup::Word(int sizeCode, int lineStandard, int codingMode, bool singlePicture) {
  const DWORD word = static_cast<DWORD>(sizeCode) | (static_cast<DWORD>(lineStandard) << 2) |
                     (static_cast<DWORD>(codingMode) << 11) | (singlePicture ? 0x80000000u : 0);
  return Value(0, word);
}

TestGroup& TestGroup::TemporalMode(SHORT mode) {
  PutLittle16(m_header, 172, static_cast<WORD>(mode));
  return *this;
}

TestGroup& TestGroup::Slot(int slot, SHORT countMinusOne, WORD quantiser) {
  PutLittle16(m_header, 204 + 32 * slot, static_cast<WORD>(countMinusOne));
  PutLittle16(m_header, 206 + 32 * slot, quantiser);
  return *this;
}

// The two bytes share the place of the 16-bit quantiser, first in the low half: -3 and 100 read
// back as 0x64FD.
TestGroup& TestGroup::Slot(int slot, SHORT countMinusOne, signed char first, signed char second) {
  PutLittle16(m_header, 204 + 32 * slot, static_cast<WORD>(countMinusOne));
  m_header[206 + 32 * slot] = static_cast<BYTE>(first);
  m_header[207 + 32 * slot] = static_cast<BYTE>(second);
  return *this;
}

TestGroup& TestGroup::AllQuantisers(signed char first, signed char second) {
  for (int slot = 0; slot < 36; ++slot) {
    m_header[206 + 32 * slot] = static_cast<BYTE>(first);
    m_header[207 + 32 * slot] = static_cast<BYTE>(second);
  }
  return *this;
}

// Flags start at byte 1344, so a mode 0 group loses them in Bytes().
TestGroup& TestGroup::BlockFlag(int block) {
  m_header[1344 + block / 8] |= static_cast<BYTE>(1 << (block % 8));
  return *this;
}

TestGroup& TestGroup::Value(DWORD offset, DWORD value) {
  for (int i = 0; i < 4; ++i) m_header[offset + i] = static_cast<BYTE>(value >> (8 * i));
  return *this;
}

TestGroup& TestGroup::Data(const BitString& bits) {
  m_data = bits.Bytes();
  return *this;
}

// The mode is read back from bits 11 and 12 of the stored word, so the setters can be called in
// any order.
std::vector<BYTE> TestGroup::Bytes() const {
  const int mode = (m_header[1] >> 3) & 3;
  std::vector<BYTE> bytes(m_header.begin(), m_header.begin() + (mode == 0 ? 1344 : 1472));
  bytes.insert(bytes.end(), m_data.begin(), m_data.end());
  return bytes;
}

TestBitmaps::TestBitmaps() : m_storage(8, std::vector<BYTE>(kDecoderCoreBitmapBytes + kGuardBytes, kCanary)) {
  for (int i = 0; i < 8; ++i) m_pointers[i] = m_storage[i].data();
}

void TestBitmaps::Fill(BYTE value) {
  for (auto& buffer : m_storage) std::fill(buffer.begin(), buffer.end(), value);
}

// Meaningful only while the buffer still holds the canary fill; after Fill with another value it
// returns false for any non-empty range.
bool TestBitmaps::UntouchedFrom(int i, DWORD from) const {
  const auto& buffer = m_storage[i];
  return std::all_of(buffer.begin() + from, buffer.end(), [](BYTE b) { return b == kCanary; });
}

const BYTE* TestBitmaps::Pixel(int i, int width, int height, int row, int column) const {
  // Rows are padded to a multiple of four bytes: width 90 gives 270 + 2 = 272, while widths such
  // as 180 or 720 need no padding.
  const int stride = 3 * width + (width == 90 ? 2 : 0);
  return m_pointers[i] + 54 + static_cast<size_t>(height - 1 - row) * stride + 3 * column;
}

DecodeResult Decode(const std::vector<BYTE>& group, const TestBitmaps& bitmaps, int selector, int scale,
                    int sizeIndex, int nativeSize) {
  DecodeResult result;
  result.count = DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps.Buffers(), selector,
                                   scale, sizeIndex, result.pictures, nativeSize);
  return result;
}

namespace {

const std::vector<int> kWholeOrder = {0,  16, 24, 1,  17, 25, 2,  18, 26, 3,  19, 27, 8,  20, 9,  21, 10, 22,
                                      11, 23, 4,  5,  6,  7,  12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35};
const std::vector<int> kSingleOrder = {0, 16, 24, 8, 20, 4, 12, 28, 32};

// `entries` is indexed by slot number, `skipsAfter` counts slots already written. An empty slot
// still gets its EndSlot.
BitString RandomSlotData(std::mt19937& random, const std::vector<int>& order, const std::vector<int>& skipsAfter,
                         const std::vector<int>& entries) {
  BitString bits;
  for (size_t i = 0; i < order.size(); ++i) {
    const int n = entries[order[i]];
    // Codes are steps from the previous position, starting before 0, so a first step of 1 means
    // position 0. With up to 29 entries the last position is at most 7 + 28 * 24 = 679, well
    // within 16 bits.
    for (int e = 0; e < n; ++e) bits.Add(MagnitudeCode(static_cast<int>(e == 0 ? 1 + random() % 8 : 1 + random() % 24)));
    for (int left = 4 * n; left > 0;) {
      // A run counts its zeros plus the value that ends it and may cross entries. Capping it at
      // `left` makes the runs total exactly 4 * n, as the reader demands: two entries may take 7
      // and then 1.
      const int run = std::min(left, static_cast<int>(1 + random() % 7));
      const int magnitude = random() % 50 == 0 ? 32767 : static_cast<int>(1 + random() % 3000);
      bits.Add(MagnitudeCode(magnitude)).Add(random() % 2 ? "1" : "0");
      // Run 7 is six zeros without a closing 1; a run of 3 is 001.
      bits.Add(run == 7 ? "000000" : std::string(run - 1, '0') + "1");
      left -= run;
    }
    bits.EndSlot();
    for (int skip : skipsAfter)
      if (static_cast<int>(i) + 1 == skip) bits.SkipBytes(32);
  }
  return bits;
}

}  // namespace

std::vector<BYTE> RandomGroup(std::mt19937& random) {
  const bool single = random() % 5 == 0;
  const int codingMode = static_cast<int>(random() % 3);
  TestGroup group;
  group.Word(static_cast<int>(random() % 3), static_cast<int>(random() % 2), codingMode, single);
  group.TemporalMode(static_cast<SHORT>(random() % 3));
  std::vector<int> entries(36);
  for (int slot = 0; slot < 36; ++slot) {
    entries[slot] = static_cast<int>(random() % 30);
    // Quantisers stay within 0 to 23, since mode 2 refuses 24.
    group.Slot(slot, static_cast<SHORT>(entries[slot] - 1), static_cast<signed char>(random() % 24),
               static_cast<signed char>(random() % 24));
    if (codingMode == 0) group.Slot(slot, static_cast<SHORT>(entries[slot] - 1), static_cast<WORD>(random() % 20));
  }
  for (int flag = 0; flag < 100; ++flag) group.BlockFlag(static_cast<int>(random() % 864));
  // A single-picture group carries data for nine slots only, though the other headers may still
  // announce entries.
  group.Data(single ? RandomSlotData(random, kSingleOrder, {3, 5, 9}, entries)
                    : RandomSlotData(random, kWholeOrder, {12, 20}, entries));
  return group.Bytes();
}

// Luma 16 gives 0 and 235 gives 253; 255 would give 276 and is clamped to 255.
int GreyOfLuma(int y) {
  const int value = ((y - 16) * 74) >> 6;
  return value < 0 ? 0 : value > 255 ? 255 : value;
}
