#!/usr/bin/env bash
# Seeds of qmx_core_decode_fuzz: hand-assembled coded picture groups.
set -euo pipefail
python3 "$(dirname "$0")/qmx_core_decode.py" "$1"
