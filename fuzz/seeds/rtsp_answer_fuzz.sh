#!/usr/bin/env bash
# Seeds of rtsp_answer_fuzz: the server answers, SDP and interleaved streams that fuzz/rtsp/make_seeds.py
# writes in the shapes cameras send.
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
python3 "$(dirname "$0")/../rtsp/make_seeds.py" "$scratch"
cp "$scratch"/rtsp_answer/* "$1"/
