#!/usr/bin/env bash
# Seeds of g726_playout_fuzz: a settings byte (plain, reordering in event mode, the stream
# variant, whole packets, deliveries refused) and the first 80 packets of ffmpeg's G.726 and
# mu-law and GStreamer's G.726 captures (the G.726 tests' fixture script, about 3 s), and
# packets of our own that carry the time items, item 29 and the stream-reset item.
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$(cd "$(dirname "$0")/../.." && pwd)"
sh "$root/tests/src/rtp/handlers/g726/fixtures/make_fixtures.sh" "$scratch/g726" >/dev/null
out="$1"

seed() { /usr/bin/python3 "$root/fuzz/seeds/capture_seed.py" "$out/$1" "$2" "$3"; }
seed ffmpeg_g726_plain 00 "$scratch/g726/ffmpeg_g726_32.rtp"
seed ffmpeg_g726_reorder_event 03 "$scratch/g726/ffmpeg_g726_16.rtp"
seed ffmpeg_mulaw_stream_variant 04 "$scratch/g726/ffmpeg_mulaw.rtp"
seed gstreamer_whole_packets_refused 88 "$scratch/g726/gst_g726_40.rtp"
# Packets with items 17, 18 and 29 (data blocks on), a gap, a repeat and an item 13 of 153.
/usr/bin/python3 -c '
import sys
def item(t, v): return (t).to_bytes(2, "big") + (4 + len(v)).to_bytes(2, "big") + v
def ext(items):
    items += b"\x00" * (-len(items) % 4)
    return b"\x00\x00" + (len(items) // 4).to_bytes(2, "big") + items
timed = ext(item(17, bytes([0, 0, 3, 0xE8, 0, 0, 0, 0])) + item(18, b"\x00\x19") + item(29, b"\x02\xaa\xbb"))
reset = ext(item(13, b"\x99\x00"))
out = b"\x42"
for seq, extension in ((1, timed), (2, timed), (4, b""), (3, timed), (3, b""), (5, reset), (9, timed)):
    packet = bytes([0x90 if extension else 0x80, 97]) + seq.to_bytes(2, "big") + (seq * 160).to_bytes(4, "big") + b"\x11\x22\x33\x44" + extension + bytes([seq]) * 80
    out += len(packet).to_bytes(2, "big") + packet
open(sys.argv[1], "wb").write(out)' "$out/extension_items"
