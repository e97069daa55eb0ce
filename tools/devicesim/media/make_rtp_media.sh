#!/bin/sh
# Makes the elementary streams the simulated RTP device sends, in the folder given ($1), from
# ffmpeg's generated test pattern and a generated tone sweep:
#   H.264 by libx264 at three settings (baseline; main with four slices, two B-frames and access
#   unit delimiters; high at 1280x720 with B-pyramids and large key frames), MPEG-4 Visual with
#   and without B-frames, G.711 mu-law, and G.726 at 16, 24, 32 and 40 kbit/s packed as
#   RFC 3551 section 4.5.4 says (ffmpeg's "g726le"), each rate also in the AAL2 packing (ffmpeg's
#   "g726") that GStreamer's depayloader gives out.
# Beside each video stream, NAME.pts holds the presentation time of each access unit in decode
# order (90 kHz units, one per line), from the encoder's own packet list: the RTP time stamps of
# streams with B-frames.
set -eu
out=${1:?usage: make_rtp_media.sh <folder>}
rm -rf "$out"
mkdir -p "$out"
cd "$out"

pattern="testsrc2=rate=25"
frames=50

# name size ffmpeg-encoder-options... : NAME.h264 or NAME.m4v and NAME.pts
video() {
  name=$1; size=$2; format=$3; shift 3
  ffmpeg -v error -y -f lavfi -i "$pattern:size=$size" -frames:v $frames "$@" -map 0:v \
    -f tee "[f=$format]$name|[f=framecrc]$name.crc"
  # framecrc lines: stream, dts, pts, duration, size, crc (time base 1/25 here).
  awk -F', *' '/^#tb/ { split($0, t, "[ /]+"); num = t[3]; den = t[4] }
               /^[0-9]/ { printf "%d\n", $3 * 90000 * num / den }' "$name.crc" > "$name.pts"
  rm "$name.crc"
}

video h264_baseline.h264 320x240 h264 -c:v libx264 -preset veryfast -profile:v baseline -x264-params keyint=25
video h264_main_slices.h264 640x480 h264 -c:v libx264 -preset veryfast -profile:v main \
  -x264-params slices=4:bframes=2:aud=1:keyint=25
video h264_high.h264 1280x720 h264 -c:v libx264 -preset veryfast -profile:v high -crf 18 \
  -x264-params bframes=3:b-pyramid=normal:keyint=50
video mpeg4.m4v 352x288 m4v -c:v mpeg4 -q:v 4 -g 25 -bf 0
video mpeg4_bframes.m4v 352x288 m4v -c:v mpeg4 -q:v 4 -g 25 -bf 2

sound="aevalsrc=0.4*sin(2*PI*440*t)+0.2*sin(2*PI*(300+400*t)*t):s=8000:d=4"
ffmpeg -v error -y -f lavfi -i "$sound" -ac 1 -c:a pcm_mulaw -f mulaw sound.ulaw
for rate in 16 24 32 40; do
  ffmpeg -v error -y -f lavfi -i "$sound" -ac 1 -c:a g726le -b:a ${rate}k -f g726le sound_$rate.g726
  ffmpeg -v error -y -f lavfi -i "$sound" -ac 1 -c:a g726 -b:a ${rate}k -f g726 sound_$rate.g726aal2
done
touch complete
