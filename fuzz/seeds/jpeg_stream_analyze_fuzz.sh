#!/usr/bin/env bash
# Seeds of jpeg_stream_analyze_fuzz: real multipart streams made by ffmpeg and GStreamer, and a
# picture carrying the devices' frame header. Each file starts with the two control bytes the
# target reads (stream mode and tag sink, chunk size).
#   jpeg_stream_analyze_fuzz.sh FOLDER
set -euo pipefail
seeds="$1"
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
