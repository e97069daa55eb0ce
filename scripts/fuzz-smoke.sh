#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own and runs each for a
# few seconds on a seed corpus of real streams (multipart, RTP and RTCP, made here by ffmpeg and
# GStreamer).
#   scripts/fuzz-smoke.sh [build folder] [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/fuzz}"
seconds="${2:-${FUZZ_SECONDS:-10}}"

CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
if [ ! -x "$build/fuzz/jpeg_stream_analyze_fuzz" ]; then
  echo "fuzz-smoke: no fuzz targets were built (clang with -fsanitize=fuzzer missing)" >&2
  exit 1
fi

# Seeds: each file starts with the two control bytes the target reads (mode/sink, chunk size).
seeds="$build/seeds/jpeg_stream_analyze"
rm -rf "$seeds" && mkdir -p "$seeds"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 0.5 -c:v mjpeg -f image2 "$scratch/f_%03d.jpg"
ffmpeg -nostdin -loglevel error -y -framerate 10 -i "$scratch/f_%03d.jpg" -c copy -f mpjpeg -boundary_tag myboundary \
  "$scratch/ffmpeg.mjpg"
gst-launch-1.0 -q multifilesrc location="$scratch/f_%03d.jpg" index=1 stop-index=5 caps=image/jpeg,framerate=10/1 ! \
  multipartmux boundary=myboundary ! filesink location="$scratch/gst.mjpg"
seed() { { printf "$1"; cat "$2"; } > "$seeds/$3"; }
seed '\x00\x00' "$scratch/ffmpeg.mjpg" ffmpeg_live_whole
seed '\x08\x04' "$scratch/ffmpeg.mjpg" ffmpeg_live_sink_chunks
seed '\x02\x00' "$scratch/f_001.jpg" single_picture_playback
seed '\x09\x02' "$scratch/gst.mjpg" gstreamer_live_sink_chunks
# A picture carrying the devices' frame header (tags 17, 18, 12 and a tag 14 blob).
printf '\x08\x00--myboundary\r\n\r\n\xff\xd8\xff\xfe\x00\x28\x00\x11\x00\x0c\x4d\x7c\x6d\x80\x00\x09\x00\x00\x00\x12\x00\x06\x00\x19\x00\x0c\x00\x06\x00\x01\x00\x0e\x00\x08\x01\x02\x03\x04\x00\x00\xff\xd9\r\n--myboundary\r\n' \
  > "$seeds/device_frame_header"

"$build/fuzz/jpeg_stream_analyze_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
  -print_final_stats=1 "$seeds"

# The RTP session engine: captures of what ffmpeg and GStreamer send (see the seed script).
sh fuzz/seeds/rtp_session_seeds.sh "$build/seeds"
for target in rtp_header rtcp_compound; do
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
    -print_final_stats=1 "$build/seeds/$target"
done

# The RTSP client library's targets: seeds written by fuzz/rtsp/make_seeds.py, with a session
# recorded from lumora-rtspsim when the build beside this folder has it.
rtsp_seeds="$build/seeds/rtsp"
rm -rf "$rtsp_seeds"
rtspsim="$(dirname "$build")/bin/lumora-rtspsim"
if [ -x "$rtspsim" ]; then
  python3 fuzz/rtsp/make_seeds.py "$rtsp_seeds" --server "$rtspsim"
else
  python3 fuzz/rtsp/make_seeds.py "$rtsp_seeds"
fi
for target in rtsp_answer rtsp_sdp rtsp_interleaved; do
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
    -print_final_stats=1 "$rtsp_seeds/$target"
done

# The decoder core: hand-assembled coded picture groups made by the target's seed script.
core_seeds="$build/seeds/qmx_core_decode"
rm -rf "$core_seeds"
python3 fuzz/seeds/qmx_core_decode.py "$core_seeds"
"$build/fuzz/qmx_core_decode_fuzz" -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=4096 \
  -print_final_stats=1 "$core_seeds"

# The QMX decoder's intake: frames around the encoder's groups (when the build beside this
# folder has lumora-qmxenc) and around ffmpeg's JPEG pictures, made by the target's seed script.
frame_seeds="$build/seeds/qmx_decoder_frame"
rm -rf "$frame_seeds"
python3 fuzz/seeds/qmx_decoder_frames.py "$frame_seeds" "$(dirname "$build")/bin/lumora-qmxenc"
"$build/fuzz/qmx_decoder_frame_fuzz" -max_total_time="$seconds" -max_len=409601 -rss_limit_mb=4096 \
  -print_final_stats=1 "$frame_seeds"
