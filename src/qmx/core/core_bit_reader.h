// The bit reader of the decoder core's slot data: bits are taken from each byte lowest bit
// first, byte after byte. Three codes: the magnitude code, the sign bit and the run code. The
// reader knows the length of the group: a code that would use bits past its end is refused
// (the group is invalid), while looking ahead past the end sees zero bits.
#pragma once

#include <windows.h>

#include <cstdint>

class CoreBitReader {
 public:
  CoreBitReader(const BYTE* data, DWORD length, DWORD startByte);

  // Each read gives false, and leaves the reader where it was, when its code would use bits
  // past the end.
  // Magnitude: 1, 01b, 001bb, 000111 (8), 0001 not followed by 11 (1, no bit used), 00001bbb,
  // and L = min(zeros, 15) zeros, L bits (first most significant) for 5 or more zeros.
  bool ReadMagnitude(int* value);
  bool ReadSign(bool* negative);
  // Run: 1, 01, ..., 000001 give 1 to 6; 000000 gives 7.
  bool ReadRun(int* run);

  // To the next byte boundary (when not on one), then one byte further: where the next slot starts.
  void MoveToNextSlot();
  void SkipBytes(DWORD bytes);

  uint64_t BitPosition() const { return m_bit; }

 private:
  // The next 57 or more bits in reading order (bit 0 the next one); zeros past the end.
  uint64_t Window() const;
  bool Use(int bits);

  const BYTE* m_data;
  uint64_t m_bitLength;
  DWORD m_length;
  uint64_t m_bit;
};
