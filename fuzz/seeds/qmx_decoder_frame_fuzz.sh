#!/usr/bin/env bash
# Seeds of qmx_decoder_frame_fuzz: QMX frames around the test-side encoder's groups (built beside
# the fuzz targets) and around ffmpeg's JPEG pictures.
set -euo pipefail
encoder="$(cd "$(dirname "$1")/.." && pwd)/bin/lumora-qmxenc"
python3 "$(dirname "$0")/qmx_decoder_frames.py" "$1" "$encoder"
