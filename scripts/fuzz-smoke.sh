#!/usr/bin/env bash
# The fuzz smoke run: every libFuzzer target under fuzz/ (preset fuzz, clang) runs for
# LUMORA_FUZZ_SECONDS (default 10) on the seeds its fuzz/seeds script makes, one ctest test
# each. A crash, leak, sanitizer report or hang fails the run; the input is kept under
# build/fuzz/fuzz-runs/<target>/artifacts.
#   fuzz-smoke.sh [run]    (run: only run what is built; LUMORA_JOBS jobs, default every core)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = run ] || bash scripts/build-preset.sh fuzz
ctest --preset fuzz -j"${LUMORA_JOBS:-$(nproc)}"
