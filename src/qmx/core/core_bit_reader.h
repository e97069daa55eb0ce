// The bit reader of the decoder core's slot data: bits are taken from each byte lowest bit
// first, byte after byte. Three codes: the magnitude code, the sign bit and the run code. The
// reader knows the length of the group: a code that would use bits past its end is refused
// (the group is invalid), while looking ahead past the end sees zero bits.
#pragma once

#include <windows.h>

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the window is loaded in host order");

namespace corebits {

// The magnitude codes whose first 8 bits decide them: value and length by those bits (reading
// order from the lowest bit); length 0 with value 1 is the 0001 form not followed by 11, which
// leaves its bits unread. Entries with five leading zeros are the long codes (length 255).
struct ShortCode {
  BYTE value;
  BYTE length;
};
constexpr BYTE kLongCode = 255;

constexpr int MostSignificantFirst(uint64_t window, int first, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<int>((window >> (first + i)) & 1);
  return value;
}

constexpr ShortCode DecodeShort(unsigned bits) {
  if (bits & 1) return {1, 1};
  if (bits & 2) return {static_cast<BYTE>(2 + MostSignificantFirst(bits, 2, 1)), 3};
  if (bits & 4) return {static_cast<BYTE>(4 + MostSignificantFirst(bits, 3, 2)), 5};
  if (bits & 8) return ((bits >> 4) & 3) == 3 ? ShortCode{8, 6} : ShortCode{1, 0};
  if (bits & 16) return {static_cast<BYTE>(9 + MostSignificantFirst(bits, 5, 3)), 8};
  return {0, kLongCode};
}

struct ShortCodeTable {
  ShortCode codes[256];
  constexpr ShortCodeTable() : codes() {
    for (unsigned bits = 0; bits < 256; ++bits) codes[bits] = DecodeShort(bits);
  }
};
inline constexpr ShortCodeTable kShortCodes;

// Value triples (magnitude, sign, run) whose 12 first bits hold all three, decided by those bits:
// most of a slot's values. length 0: the triple is longer (or its magnitude is a long code).
struct ShortTriple {
  BYTE magnitude;
  BYTE run;
  BYTE length;
  BYTE negative;
};

constexpr ShortTriple DecodeTriple(unsigned bits) {
  const ShortCode code = DecodeShort(bits & 0xFF);
  if (code.length == kLongCode || code.length + 1 > 12) return {0, 0, 0, 0};
  const unsigned sign = (bits >> code.length) & 1;
  const unsigned rest = bits >> (code.length + 1);
  int zeros = 0;
  while (zeros < 6 && ((rest >> zeros) & 1) == 0) ++zeros;
  const int runLength = zeros < 6 ? zeros + 1 : 6;
  const int length = code.length + 1 + runLength;
  if (length > 12) return {0, 0, 0, 0};
  return {code.value, static_cast<BYTE>(zeros < 6 ? zeros + 1 : 7), static_cast<BYTE>(length), static_cast<BYTE>(sign)};
}

struct ShortTripleTable {
  ShortTriple triples[4096];
  constexpr ShortTripleTable() : triples() {
    for (unsigned bits = 0; bits < 4096; ++bits) triples[bits] = DecodeTriple(bits);
  }
};
inline constexpr ShortTripleTable kShortTriples;

// The same triples as one 32-bit entry each, the value already signed: the slot reader's loop
// takes them without a branch on the sign. length 0: decoded the long way.
struct ValueTriple {
  SHORT value;
  BYTE run;
  BYTE length;
};

struct ValueTripleTable {
  ValueTriple triples[4096];
  constexpr ValueTripleTable() : triples() {
    for (unsigned bits = 0; bits < 4096; ++bits) {
      const ShortTriple t = DecodeTriple(bits);
      triples[bits] = {static_cast<SHORT>(t.negative ? -t.magnitude : t.magnitude), t.run, t.length};
    }
  }
};
inline constexpr ValueTripleTable kValueTriples;

// The bits of a value read first-most-significant, reversed into a number.
inline int ReverseBits(uint64_t bits, int count) {
  static constexpr auto kReversedBytes = [] {
    struct Table {
      BYTE bytes[256];
    } table{};
    for (int b = 0; b < 256; ++b) {
      int r = 0;
      for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1) << (7 - i);
      table.bytes[b] = static_cast<BYTE>(r);
    }
    return table;
  }();
  const unsigned sixteen = (kReversedBytes.bytes[bits & 0xFF] << 8) | kReversedBytes.bytes[(bits >> 8) & 0xFF];
  return static_cast<int>(sixteen >> (16 - count));
}

}  // namespace corebits

class CoreBitReader {
 public:
  CoreBitReader(const BYTE* data, DWORD length, DWORD startByte)
      : m_data(data), m_bitLength(static_cast<uint64_t>(length) * 8), m_length(length),
        m_bit(static_cast<uint64_t>(startByte) * 8) {}

  // Each read gives false, and leaves the reader where it was, when its code would use bits
  // past the end.
  // Magnitude: 1, 01b, 001bb, 000111 (8), 0001 not followed by 11 (1, no bit used), 00001bbb,
  // and L = min(zeros, 15) zeros, L bits (first most significant) for 5 or more zeros.
  bool ReadMagnitude(int* value) {
    int length = 0;
    *value = Magnitude(Window(), &length);
    return Use(length);
  }
  bool ReadSign(bool* negative) {
    *negative = (Window() & 1) != 0;
    return Use(1);
  }
  // Run: 1, 01, ..., 000001 give 1 to 6; 000000 gives 7.
  bool ReadRun(int* run) {
    int length = 0;
    *run = Run(Window(), &length);
    return Use(length);
  }
  // A value of the slot data: magnitude, sign and run (at most 37 bits, all in one window).
  // Refused as a whole when any of the three would use bits past the end.
  bool ReadValue(int* magnitude, bool* negative, int* run) {
    const uint64_t window = Window();
    const corebits::ShortTriple triple = corebits::kShortTriples.triples[window & 0xFFF];
    if (triple.length != 0) {
      *magnitude = triple.magnitude;
      *negative = triple.negative != 0;
      *run = triple.run;
      return Use(triple.length);
    }
    int length = 0;
    *magnitude = Magnitude(window, &length);
    *negative = ((window >> length) & 1) != 0;
    int runLength = 0;
    *run = Run(window >> (length + 1), &runLength);
    return Use(length + 1 + runLength);
  }

  // A slot's positions: a counter from -1 advanced by one magnitude code per entry, stored as
  // 16-bit positions. False when a position would leave 0..65535 or a code would use bits past
  // the end (then the reader's place is left open: the group is invalid).
  // The loops below take their codes from one 64-bit load until fewer bits than the longest code
  // are left, and check the end once, after the slot: positions only grow, so a slot that ends
  // inside the data used no bit past it.
  bool ReadPositions(WORD* positions, int entries) {
    SlotWindow slot(this);
    int counter = -1;
    for (int entry = 0; entry < entries; ++entry) {
      const uint64_t rest = slot.Next(30);
      const corebits::ShortCode code = corebits::kShortCodes.codes[rest & 0xFF];
      int length = code.length;
      counter += code.length != corebits::kLongCode ? code.value : Magnitude(rest, &length);
      if (static_cast<unsigned>(counter) > 0xFFFF) return false;
      positions[entry] = static_cast<WORD>(counter);
      slot.Use(length);
    }
    return Finish(slot.End(), entries > 0);
  }

  // A slot's values: triples of magnitude, sign and run until `total` values are filled; each
  // triple stores its value run - 1 places on (the zeros must be there beforehand). The last
  // triple may write up to 6 values past `total`, which the caller's buffer must allow. False
  // when the runs do not add up to exactly `total` or a code would use bits past the end.
  bool ReadValues(SHORT* values, int total) {
    SlotWindow slot(this);
    int filled = 0;
    while (filled < total) {
      const uint64_t rest = slot.Next(kLongestRead);
      const corebits::ValueTriple triple = corebits::kValueTriples.triples[rest & 0xFFF];
      if (triple.length != 0) {
        slot.Use(triple.length);
        filled += triple.run;
        values[filled - 1] = triple.value;
        continue;
      }
      int length = 0;
      const int magnitude = Magnitude(rest, &length);
      const bool negative = ((rest >> length) & 1) != 0;
      int runLength = 0;
      filled += Run(rest >> (length + 1), &runLength);
      values[filled - 1] = static_cast<SHORT>(negative ? -magnitude : magnitude);
      slot.Use(length + 1 + runLength);
    }
    return filled == total && Finish(slot.End(), total > 0);
  }

  // To the next byte boundary (when not on one), then one byte further: where the next slot starts.
  void MoveToNextSlot() {
    m_bit = ((m_bit + 7) & ~static_cast<uint64_t>(7)) + 8;
    m_windowBits = 0;
  }
  void SkipBytes(DWORD bytes) {
    m_bit += static_cast<uint64_t>(bytes) * 8;
    m_windowBits = 0;
  }

  uint64_t BitPosition() const { return m_bit; }

 private:
  // The longest read: a value triple of 30 + 1 + 6 bits.
  static constexpr int kLongestRead = 37;

  // The slot loops' bits: one 64-bit load, shifted as codes are used, loaded again at the
  // position reached once fewer bits are left than the next code may need.
  class SlotWindow {
   public:
    explicit SlotWindow(const CoreBitReader* reader)
        : m_reader(reader), m_bit(reader->m_bit), m_window(reader->WindowAt(m_bit)) {}
    // The bits from the position on; at least `longest` of them come from the data (or are the
    // zeros past its end).
    uint64_t Next(int longest) {
      if (m_used > 57 - static_cast<unsigned>(longest)) {
        m_bit += m_used;
        m_window = m_reader->WindowAt(m_bit);
        m_used = 0;
      }
      return m_window >> m_used;
    }
    void Use(int bits) { m_used += static_cast<unsigned>(bits); }
    uint64_t End() const { return m_bit + m_used; }

   private:
    const CoreBitReader* m_reader;
    uint64_t m_bit;
    uint64_t m_window;
    unsigned m_used = 0;
  };

  // The next 37 or more bits in reading order (bit 0 the next one); zeros past the end. The
  // window is loaded again only when fewer are left, so that a code's bits come from a shift of
  // a register, not from a load at the position the last code moved to.
  uint64_t Window() {
    if (m_windowBits < kLongestRead) Refill();
    return m_window;
  }
  void Refill() {
    m_window = WindowAt(m_bit);
    m_windowBits = 64 - static_cast<int>(m_bit & 7);
  }
  // At least 57 bits from `bit` on, zeros past the end; never a load past the end.
  uint64_t WindowAt(uint64_t bit) const {
    const uint64_t byte = bit >> 3;
    uint64_t window = 0;
    if (byte + 8 <= m_length) {
      std::memcpy(&window, m_data + byte, 8);
    } else {
      for (uint64_t i = 0; i < 8 && byte + i < m_length; ++i) window |= static_cast<uint64_t>(m_data[byte + i]) << (8 * i);
    }
    return window >> (bit & 7);
  }
  // The last code read ended furthest on: when it ended inside the data, so did every other.
  // With no code read the reader may stand past the end (as after the skip of an empty slot).
  bool Finish(uint64_t bit, bool codesRead) {
    if (codesRead && bit > m_bitLength) return false;
    m_bit = bit;
    m_windowBits = 0;
    return true;
  }
  bool Use(int bits) {
    if (m_bit + static_cast<uint64_t>(bits) > m_bitLength) return false;
    m_bit += static_cast<uint64_t>(bits);
    m_window >>= bits;
    m_windowBits -= bits;
    return true;
  }
  static int Magnitude(uint64_t window, int* length) {
    const corebits::ShortCode code = corebits::kShortCodes.codes[window & 0xFF];
    if (code.length != corebits::kLongCode) {
      *length = code.length;
      return code.value;
    }
    const int zeros = window == 0 ? 64 : __builtin_ctzll(window);
    const int bits = zeros < 15 ? zeros : 15;
    *length = 2 * bits;
    return corebits::ReverseBits(window >> bits, bits);
  }
  static int Run(uint64_t window, int* length) {
    const uint64_t six = window & 0x3F;
    const int zeros = six == 0 ? 6 : __builtin_ctzll(six);
    *length = zeros < 6 ? zeros + 1 : 6;
    return zeros < 6 ? zeros + 1 : 7;
  }

  const BYTE* m_data;
  uint64_t m_bitLength;
  DWORD m_length;
  uint64_t m_bit;
  uint64_t m_window = 0;
  int m_windowBits = 0;  // bits of m_window still unread
};
