#!/usr/bin/env bash
# Seeds of h264_packet_path_fuzz: a settings byte (direct mode, reorder mode, the stream variant,
# event mode with snapshot and start delay, key frames only with deliveries refused) and the
# first 80 packets of ffmpeg's and GStreamer's H.264 captures (the H.264 tests' fixture script,
# about 5 s), and a key frame of our own whose packets carry the cameras' extension items.
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$(cd "$(dirname "$0")/../.." && pwd)"
sh "$root/tests/src/rtp/handlers/h264/fixtures/make_fixtures.sh" "$scratch/h264" >/dev/null
out="$1"

# seed NAME SETTINGS CAPTURE: the settings byte, then the capture's first 80 packets.
seed() { /usr/bin/python3 "$root/fuzz/seeds/capture_seed.py" "$out/$1" "$2" "$3"; }
seed ffmpeg_direct 00 "$scratch/h264/ffmpeg_high_slices4.rtp"
seed ffmpeg_reorder 01 "$scratch/h264/ffmpeg_main_bframes.rtp"
seed gstreamer_stream_variant 04 "$scratch/h264/gst_mtu400_bframes.rtp"
seed gstreamer_event_snapshot 51 "$scratch/h264/gst_mtu120.rtp"
seed gstreamer_key_frames_refused 8C "$scratch/h264/gst_mtu1400.rtp"
# A key frame whose packets carry the time item, items 10, 13 and 14 (and an item 13 of 153).
/usr/bin/python3 -c '
import sys
def item(t, v): return (t).to_bytes(2, "big") + (4 + len(v)).to_bytes(2, "big") + v
items = item(7, bytes([0x3B, 0x9A, 0xCA, 0, 1, 9, 0, 0])) + item(10, b"\x00\x19") + item(13, b"\x99\x00") + item(14, b"abcd")
items += b"\x00" * (-len(items) % 4)
ext = b"\x00\x00" + (len(items) // 4).to_bytes(2, "big") + items
out = b"\x00"
for seq, marker, payload in ((1, 0, bytes.fromhex("6742001eda0507e4")), (2, 0, bytes.fromhex("68ce3880")), (3, 1, b"\x65" + b"\x88" * 40)):
    packet = bytes([0x90, 98 | (marker << 7)]) + seq.to_bytes(2, "big") + b"\x00\x00\x10\x00" + b"\x11\x22\x33\x44" + ext + payload
    out += len(packet).to_bytes(2, "big") + packet
open(sys.argv[1], "wb").write(out)' "$out/extension_items"
