#!/usr/bin/env bash
# Seeds of rtp_header_fuzz: the first RTP packets that ffmpeg and GStreamer sent, as captures
# (made with the RTCP target's seeds by rtp_session_seeds.sh).
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
sh "$(dirname "$0")/rtp_session_seeds.sh" "$scratch"
cp "$scratch"/rtp_header/* "$1"/
