#!/usr/bin/env bash
# Installs what is missing, configures and builds one preset's tree with LUMORA_JOBS jobs
# (default: every core).
#   build-preset.sh debug | tsan | fuzz | release
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset "$1" >/dev/null
cmake --build --preset "$1" -j"${LUMORA_JOBS:-$(nproc)}"
