#!/usr/bin/env bash
# Seeds of mpeg4_packet_path_fuzz: a settings byte (direct mode, reorder mode, intra only with
# snapshot, whole packets with times, deliveries refused) and the first 80 packets of ffmpeg's
# and GStreamer's MPEG-4 captures (the MPEG-4 tests' fixture script, about 3 s), and a frame of
# our own whose packets carry the cameras' extension items.
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$(cd "$(dirname "$0")/../.." && pwd)"
sh "$root/tests/src/rtp/handlers/mpeg4/fixtures/make_fixtures.sh" "$scratch/mpeg4" >/dev/null
out="$1"

# seed NAME SETTINGS CAPTURE: the settings byte, then the capture's first 80 packets.
seed() { /usr/bin/python3 "$root/fuzz/seeds/capture_seed.py" "$out/$1" "$2" "$3"; }
seed ffmpeg_frames 00 "$scratch/mpeg4/ffmpeg_cif_bframes.rtp"
seed ffmpeg_packets_intra_snapshot 0B "$scratch/mpeg4/ffmpeg_qcif_small_packets.rtp"
seed gstreamer_whole_packets_timed 15 "$scratch/mpeg4/gst_mtu500.rtp"
seed gstreamer_refused_counted A0 "$scratch/mpeg4/gst_mtu1400_bframes.rtp"
# A configuration and an I-VOP whose packets carry the time item and items 13, 14 and 15.
/usr/bin/python3 -c '
import sys
def item(t, v): return (t).to_bytes(2, "big") + (4 + len(v)).to_bytes(2, "big") + v
items = item(7, bytes([0x3B, 0x9A, 0xCA, 0, 0, 1, 0, 0])) + item(13, b"\x99\x00") + item(14, b"abcd") + item(15, b"ef")
items += b"\x00" * (-len(items) % 4)
ext = b"\x00\x00" + (len(items) // 4).to_bytes(2, "big") + items
vol = bytes.fromhex("000001b001000001b58913000001000000012000c48d8800cd0a041e1463")
out = b"\x00"
for seq, marker, payload in ((1, 0, vol), (2, 0, b"\x00\x00\x01\xb6\x10" + b"\x77" * 60), (3, 1, b"\x55" * 30)):
    packet = bytes([0x90, 96 | (marker << 7)]) + seq.to_bytes(2, "big") + b"\x00\x00\x10\x00" + b"\x11\x22\x33\x44" + ext + payload
    out += len(packet).to_bytes(2, "big") + packet
open(sys.argv[1], "wb").write(out)' "$out/extension_items"
