#!/usr/bin/env bash
# lumora-qmxenc on ffmpeg pictures: a group whose word and length are what the options say, the
# same group wrapped in a QMX frame, and a refusal of pictures of the wrong size.
set -euo pipefail
encoder=${1:?usage: qmxenc_cli_test.sh <lumora-qmxenc>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -v error -f lavfi -i testsrc2=size=720x480:rate=30 -frames:v 2 -f image2pipe -c:v ppm -pix_fmt rgb24 "$work/frames.ppm"

u32le() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
u32be() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# 2 pictures (size code 1), 480 lines, coding mode 1 (bit 11), read from standard input.
"$encoder" --pictures 2 --mode 1 --temporal 2 --quant 2 -o "$work/group.bin" - < "$work/frames.ppm"
[ "$(u32le "$work/group.bin" 0)" = $((1 | 1 << 11)) ] || fail "group word $(u32le "$work/group.bin" 0)"
[ "$(byte "$work/group.bin" 206)" = 2 ] || fail "first quantiser of slot 0"
group_size=$(stat -c %s "$work/group.bin")
[ "$group_size" -gt 1472 ] || fail "group of $group_size bytes"

"$encoder" --pictures 2 --mode 1 --temporal 2 --quant 2 --frame --time 1600000000 --rate 29970000 \
  --play-flags 0x90 --text clip -o "$work/frame.bin" "$work/frames.ppm"
frame_size=$(stat -c %s "$work/frame.bin")
[ "$(head -c 1 "$work/frame.bin")" = J ] || fail "tag"
[ "$(byte "$work/frame.bin" 1)" = 2 ] || fail "picture count"
[ "$(byte "$work/frame.bin" 2)" = 144 ] || fail "flags"
[ "$(u32be "$work/frame.bin" 4)" = "$frame_size" ] || fail "total length"
[ "$frame_size" = $((group_size + 56 + 16)) ] || fail "frame of $frame_size bytes around $group_size"
[ "$(u32be "$work/frame.bin" 16)" = 29970000 ] || fail "rate"
[ "$(u32be "$work/frame.bin" 56)" = 1600000000 ] || fail "picture time"
cmp -s <(tail -c "$group_size" "$work/frame.bin") "$work/group.bin" || fail "the frame does not carry the group"

if "$encoder" --pictures 4 -o "$work/wrong.bin" "$work/frames.ppm" 2> "$work/error.txt"; then
  fail "two 720x480 pictures accepted for a 4-picture group"
fi
grep -q "expected 4 pictures" "$work/error.txt" || fail "error text: $(cat "$work/error.txt")"
echo "lumora-qmxenc: group of $group_size bytes, frame of $frame_size bytes"
