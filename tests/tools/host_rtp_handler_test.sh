#!/usr/bin/env bash
# lumora-host rtp --simulate --handler: the simulated device's stream (made by ffmpeg) goes
# through each payload handler into a file that ffprobe reads as that codec, of the source's
# picture size or sound format, and whose first pass decodes (ffmpeg) to the same frames or is
# the same codewords as the source the device sends from; the lines it prints (a line a frame,
# the figures at the end) agree with what ffprobe counts.
set -euo pipefail
host="$1"
media="$2"  # the simulated device's elementary streams
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_REGISTRY="$work/registry.hive"

fail() { echo "$1"; tail -n 40 <<<"$2"; exit 1; }

# The last column (the frame's checksum) of ffmpeg's framemd5, at most N frames.
decoded() {  # format file frames
  ffmpeg -nostdin -v error -f "$1" -i "$2" -frames:v "$3" -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $NF }'
}

# handler  source            ffmpeg/ffprobe format
while read -r handler source format; do
  out="$work/out.$format"
  log=$("$host" rtp --simulate --handler "$handler" --seconds 4 --out "$out" 2>&1) || fail "rtp --handler $handler failed" "$log"
  interval=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$media/$source" | \
    awk -F/ '{ printf "%.1f", 1000 * $2 / $1 }')
  read -r size frames <<<"$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=width,height,nb_read_frames -of csv=p=0:s=x "$media/$source" | sed 's/x\([0-9]*\)$/ \1/')"
  probed=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 "$out")
  IFS=, read -r codec width height count <<<"$probed"
  [ "$codec" = "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$media/$source")" ] && \
    [ "${width}x$height" = "$size" ] && [ "$count" -ge "$frames" ] || fail "ffprobe $handler: $probed (source $size)" "$log"
  summary=$(grep '^  written ' <<<"$log") || fail "no summary $handler" "$log"
  grep -qE " $count frames, [1-9][0-9]* key frames, 0 with packets lost, picture $size, frame interval $interval ms" \
    <<<"$summary" || fail "summary $handler ($count frames by ffprobe)" "$summary"
  [ "$(grep -c '^frame ' <<<"$log")" -eq "$count" ] || fail "a line a frame $handler" "$log"
  grep -q "^  play it          ffplay -f $format '$out'" <<<"$log" || fail "play line $handler" "$log"
  [ "$(decoded "$format" "$out" "$frames")" = "$(decoded "$format" "$media/$source" "$frames")" ] || \
    fail "the first pass of $handler does not decode to the source's frames" "$log"
done <<'CASES'
h264  h264_baseline.h264  h264
mpeg4 mpeg4.m4v           m4v
CASES

# Sound: G.726 codewords as RFC 3551 packs them (ffmpeg's g726le), at two rates.
for rate in 24 32; do
  out="$work/out_$rate.g726"
  bits=$((rate / 8))
  log=$("$host" rtp --simulate --handler g726 --codec "g726-$rate" --seconds 4 --out "$out" 2>&1) || \
    fail "rtp --handler g726 at $rate failed" "$log"
  probe() { ffprobe -v error -f g726le -code_size "$bits" -sample_rate 8000 -show_entries "$1" -of csv=p=0 "$out"; }
  probed="$(probe stream=codec_name,sample_rate,channels),$(probe format=duration)"
  IFS=, read -r codec samplerate channels duration <<<"$probed"
  [ "$codec,$samplerate,$channels" = "adpcm_g726le,8000,1" ] && awk -v d="$duration" 'BEGIN { exit !(d >= 2) }' || \
    fail "ffprobe g726 at $rate: $probed" "$log"
  grep -qE "^  written .* s of sound at $rate kbit/s" <<<"$log" || fail "summary g726 at $rate" "$log"
  grep -q "^  play it          ffplay -f g726le -code_size $bits -sample_rate 8000 '$out'" <<<"$log" || \
    fail "play line g726 at $rate" "$log"
  # The device loops over its source: two seconds of the output lie in it as they were sent.
  python3 - "$media/sound_$rate.g726" "$out" "$rate" <<'PY' || fail "g726 at $rate: not the source's codewords" "$log"
import sys
source, out, rate = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), int(sys.argv[3])
head = out[: 2 * rate * 1000 // 8]
sys.exit(0 if len(head) == 2 * rate * 1000 // 8 and head in source * 3 else 1)
PY
  ffmpeg -nostdin -v error -f g726le -code_size "$bits" -sample_rate 8000 -i "$out" -f s16le - >/dev/null || \
    fail "ffmpeg does not decode g726 at $rate" "$log"
done
echo "host rtp --handler ok: h264, mpeg4, g726"
