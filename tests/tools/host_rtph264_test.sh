#!/usr/bin/env bash
# lumora-host rtph264: ffmpeg's libx264 stream, sent by ffmpeg's RTP muxer and captured, goes
# through both H.264 handlers of the module into a file that ffprobe reads as H.264 of the
# encode's size with every frame; the command's summary names the same counts.
set -euo pipefail
host="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_REGISTRY="$work/registry.hive"

fail() { echo "$1"; echo "$2"; exit 1; }

python3 "$root/tests/src/rtp/session/fixtures/capture_udp.py" "$work/ffmpeg" ffmpeg -nostdin -v error -re \
  -f lavfi -i testsrc2=size=640x360:rate=25 -t 2 -map 0:v -pix_fmt yuv420p -c:v libx264 -g 25 -bf 2 \
  -f tee "[f=h264]$work/encoded.h264|[f=rtp:payload_type=96]rtp://127.0.0.1:{rtp}"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/encoded.h264")

for variant in "" "--stream"; do
  out=$("$host" rtph264 --packets "$work/ffmpeg.rtp" --out "$work/rebuilt.h264" $variant 2>&1) || fail "rtph264 $variant failed" "$out"
  summary=$(grep '^rtph264: ' <<<"$out") || fail "no summary" "$out"
  grep -q " $frames frames, 2 key frames, 0 with packets lost, picture 640x360" <<<"$summary" || fail "summary $variant" "$summary"
  [ "$(grep -c '^frame ' <<<"$out")" -eq "$frames" ] || fail "a line a frame $variant" "$out"
  probed=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 "$work/rebuilt.h264")
  [ "$probed" = "h264,640,360,$frames" ] || fail "ffprobe $variant: $probed" "$out"
  cmp -s "$work/rebuilt.h264" <(cat "$work/encoded.h264") || \
    [ "$(ffmpeg -v error -i "$work/rebuilt.h264" -f framemd5 - | grep -v '^#' | md5sum)" = \
      "$(ffmpeg -v error -i "$work/encoded.h264" -f framemd5 - | grep -v '^#' | md5sum)" ] || fail "decoded frames differ $variant" "$out"
done
grep -q "frame interval 40.0 ms" <<<"$("$host" rtph264 --packets "$work/ffmpeg.rtp" --out "$work/again.h264" --quiet)" || \
  fail "frame interval" "$("$host" rtph264 --packets "$work/ffmpeg.rtp" --out "$work/again.h264" --quiet)"
echo "rtph264: $frames frames through both handlers"
