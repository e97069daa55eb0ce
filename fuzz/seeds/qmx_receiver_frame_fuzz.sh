#!/usr/bin/env bash
# Seeds of qmx_receiver_frame_fuzz: QMX frames as recorders send them (the first byte of each
# seed picks the receive cycle's settings): a group of 4 pictures at 30 a second, a JPEG
# frame without a rate, a fast-forward frame with its skip factor, a single step, a frame
# shorter than the header copy, and one whose total length runs past its bytes.
set -euo pipefail
python3 - "$1" <<'PY'
import struct, sys, os
out = sys.argv[1]
def frame(pictures, flags, coding, number, rate, text, entries, data, total=None):
    head = struct.pack('>cBBBIQI32sI', b'J', pictures, flags, coding,
                       total if total is not None else 56 + 8 * pictures + len(data),
                       number, rate, text.encode()[:31], 0)
    body = b''.join(struct.pack('>IBBH', t, n, f, u) for t, n, f, u in entries)
    return head + body + data
t = 1272715200
seeds = {
    'group_4_at_30': (0x00, frame(4, 0x10, 0, 7, 30000000, 'CAM01', [(t, i, 0x80, 1) for i in range(4)], bytes(range(256)) * 8)),
    'jpeg_without_rate': (0x02, frame(1, 0x10, 0x80, 3, 0, 'CAM02', [(t + 1, 0, 0, 1)], b'\xff\xd8\xff\xdb' + bytes(200) + b'\xff\xd9')),
    'fast_forward': (0x41, frame(8, 0x33, 0, 9, 29970000, 'FRONT', [(t + 2, i, 0x7f, 7) for i in range(8)], bytes(1500))),
    'single_step': (0x80, frame(2, 0x50, 0, 11, 15000000, 'STEP', [(t + 3, 1, 0, 1), (0, 0, 0, 0)], bytes(300))),
    'short': (0x06, frame(0, 0x10, 0, 1, 30000000, '', [], b'')[:40]),
    'length_past_body': (0x00, frame(2, 0x20, 0, 5, 30000000, 'X', [(t, 0, 0, 1), (t, 1, 0, 1)], bytes(100), total=5000)),
}
for name, (choice, data) in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(bytes([choice]) + data)
PY
