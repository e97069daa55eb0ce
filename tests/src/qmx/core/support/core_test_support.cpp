#include "core_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The core's context lives from module load to unload; the test program stands in for both.
class DecoderCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { DecoderCoreInit(); }
  void TearDown() override { DecoderCoreTerm(); }
};
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new DecoderCoreEnvironment);

void PutLittle16(std::vector<BYTE>& bytes, size_t offset, WORD value) {
  bytes[offset] = static_cast<BYTE>(value);
  bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

std::string BinaryDigits(int value, int count) {
  std::string digits;
  for (int i = count - 1; i >= 0; --i) digits += ((value >> i) & 1) ? '1' : '0';
  return digits;
}

}  // namespace

BitString& BitString::Add(const std::string& bits) {
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (m_bits % 8 == 0) m_bytes.push_back(0);
    if (c == '1') m_bytes.back() |= static_cast<BYTE>(1 << (m_bits % 8));
    ++m_bits;
  }
  return *this;
}

BitString& BitString::EndSlot() {
  m_bits = (m_bits + 7) / 8 * 8 + 8;
  m_bytes.resize(m_bits / 8, 0);
  return *this;
}

BitString& BitString::SkipBytes(size_t bytes, BYTE fill) {
  m_bits = (m_bits + 7) / 8 * 8;
  m_bytes.resize(m_bits / 8, 0);
  m_bytes.insert(m_bytes.end(), bytes, fill);
  m_bits += 8 * bytes;
  return *this;
}

std::string MagnitudeCode(int value) {
  if (value == 1) return "1";
  if (value <= 3) return "01" + BinaryDigits(value - 2, 1);
  if (value <= 7) return "001" + BinaryDigits(value - 4, 2);
  if (value == 8) return "000111";
  if (value <= 16) return "00001" + BinaryDigits(value - 9, 3);
  int bits = 5;
  while (value > (1 << bits) - 1) ++bits;
  return std::string(bits, '0') + BinaryDigits(value, bits);
}

TestGroup::TestGroup() : m_header(1472, 0) {
  for (int slot = 0; slot < 36; ++slot) Slot(slot, -1, 0);
}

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

bool TestBitmaps::UntouchedFrom(int i, DWORD from) const {
  const auto& buffer = m_storage[i];
  return std::all_of(buffer.begin() + from, buffer.end(), [](BYTE b) { return b == kCanary; });
}

const BYTE* TestBitmaps::Pixel(int i, int width, int height, int row, int column) const {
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

int GreyOfLuma(int y) {
  const int value = ((y - 16) * 74) >> 6;
  return value < 0 ? 0 : value > 255 ? 255 : value;
}
