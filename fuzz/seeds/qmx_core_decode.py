#!/usr/bin/env python3
"""Seeds for qmx_core_decode_fuzz: hand-assembled coded picture groups, each behind the four
argument bytes the target reads (selector, sizeIndex, scale, nativeSize).
   fuzz/seeds/qmx_core_decode.py FOLDER"""
import os
import struct
import sys


class Bits:
    """Bits in reading order, packed from the lowest bit of each byte up."""

    def __init__(self):
        self.data = bytearray()
        self.count = 0

    def add(self, text):
        for c in text:
            if c not in "01":
                continue
            if self.count % 8 == 0:
                self.data.append(0)
            if c == "1":
                self.data[-1] |= 1 << (self.count % 8)
            self.count += 1
        return self

    def end_slot(self):
        self.count = (self.count + 7) // 8 * 8 + 8
        self.data.extend(b"\0" * (self.count // 8 - len(self.data)))
        return self

    def skip(self, n):
        self.count = (self.count + 7) // 8 * 8 + 8 * n
        self.data.extend(b"\0" * (self.count // 8 - len(self.data)))
        return self


def magnitude(v):
    if v == 1:
        return "1"
    if v <= 3:
        return "01" + format(v - 2, "01b")
    if v <= 7:
        return "001" + format(v - 4, "02b")
    if v == 8:
        return "000111"
    if v <= 16:
        return "00001" + format(v - 9, "03b")
    bits = max(5, v.bit_length())
    return "0" * bits + format(v, "0%db" % bits)


def group(size_code, standard, mode, single=False, temporal=0, slots=None, data=b"", quantisers=(0, 0)):
    """slots: {slot: (count_minus_one, first, second)}; mode 0 takes first | second << 8."""
    header = bytearray(1472)
    word = size_code | standard << 2 | mode << 11 | (0x80000000 if single else 0)
    struct.pack_into("<IIh", header, 0, word, 0x1234, 0)
    struct.pack_into("<h", header, 172, temporal)
    for j in range(36):
        count, first, second = (slots or {}).get(j, (-1,) + tuple(quantisers))
        struct.pack_into("<hbb", header, 204 + 32 * j, count, first, second)
    return bytes(header[: 1344 if mode == 0 else 1472]) + bytes(data)


def mean_entry(code):
    return Bits().add("1").add(code).add("0 1").add("0" * 30).add("0 001").data


def detail_line():
    bits = Bits()
    for slot in range(28):
        bits.end_slot()
        if slot + 1 in (12, 20):
            bits.skip(32)
    return bits.add("1 1 | 00001111 0 1 | 000111 1 000000").data


def numbered(order, skips):
    bits = Bits()
    for i, slot in enumerate(order):
        bits.add("1").add(magnitude(slot + 1)).add("0 0001").end_slot()
        if i + 1 in skips:
            bits.skip(32)
    return bits.data


WHOLE = [0, 16, 24, 1, 17, 25, 2, 18, 26, 3, 19, 27, 8, 20, 9, 21, 10, 22, 11, 23,
         4, 5, 6, 7, 12, 13, 14, 15, 28, 29, 30, 31, 32, 33, 34, 35]
SINGLE = [0, 16, 24, 8, 20, 4, 12, 28, 32]


def seeds():
    one = {0: (0, 0, 0)}
    every = {j: (0, 0, 0) for j in range(36)}
    yield "empty_mode0", (0, 0, 0, 1), group(0, 0, 0)
    yield "empty_mode2_pal_8", (0, 4, 0, 0), group(2, 1, 2)
    yield "mean_mode0", (0, 0, 0, 1), group(0, 0, 0, slots=one, data=mean_entry("0000000000000 1000000000000"))
    yield "mean_mode1_2pictures", (0, 3, 0, 0), group(1, 0, 1, slots={0: (0, 1, 0)}, quantisers=(1, 0),
                                                      data=mean_entry("000000000000 100000000000"))
    yield "mean_mode2_selected", (3, 0, 0, 1), group(0, 0, 2, slots=one, data=mean_entry("000000000000 100000000000"))
    yield "detail_line_doubled", (0, 0, 0, 0), group(0, 0, 2, slots={28: (1, 0, 0)}, data=detail_line())
    yield "numbered_whole", (0, 0, 0, 1), group(0, 0, 1, temporal=2, slots=every, data=numbered(WHOLE, (12, 20)))
    yield "numbered_single_8", (0, 0, 1, 1), group(2, 0, 1, single=True, slots=every, data=numbered(SINGLE, (3, 5, 9)))
    yield "numbered_2pictures_240", (0, 7, 0, 0), group(1, 1, 0, slots=every, data=numbered(WHOLE, (12, 20)))
    yield "numbered_8_scale2", (0, 0, 2, 1), group(2, 0, 2, temporal=1, slots=every, data=numbered(WHOLE, (12, 20)))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, arguments, data in seeds():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(struct.pack("bbbB", *arguments) + data)


if __name__ == "__main__":
    main()
