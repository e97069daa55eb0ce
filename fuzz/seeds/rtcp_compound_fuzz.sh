#!/usr/bin/env bash
# Seeds of rtcp_compound_fuzz: the RTCP that ffmpeg, GStreamer and its RTCP writer made, and edge compounds
# (made with the RTP header target's seeds by rtp_session_seeds.sh).
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
sh "$(dirname "$0")/rtp_session_seeds.sh" "$scratch"
cp "$scratch"/rtcp_compound/* "$1"/
