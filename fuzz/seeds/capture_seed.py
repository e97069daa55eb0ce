#!/usr/bin/python3
"""Writes a payload-handler fuzz seed: a settings byte, then the first packets of a capture.

    capture_seed.py OUT SETTINGS-HEX CAPTURE [PACKETS=80]

CAPTURE is [16-bit big-endian length][packet] repeated, as the seed is after its first byte.
"""
import sys

out, settings, capture = sys.argv[1], int(sys.argv[2], 16), sys.argv[3]
most = int(sys.argv[4]) if len(sys.argv) > 4 else 80
data, at, n = open(capture, "rb").read(), 0, 0
while at + 2 <= len(data) and n < most:
    at += 2 + int.from_bytes(data[at:at + 2], "big")
    n += 1
open(out, "wb").write(bytes([settings]) + data[:at])
