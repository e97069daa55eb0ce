#!/usr/bin/env bash
# Runs one libFuzzer target for LUMORA_FUZZ_SECONDS (default 10) on its seed corpus. Inputs it
# finds go to a corpus of this run, so the seeds stay as their script made them; a crashing,
# leaking or hanging input is kept under WORK/artifacts and fails the run.
#   run_target.sh BINARY SEEDS WORK
set -euo pipefail
binary="$1" seeds="$2" work="$3"
seconds="${LUMORA_FUZZ_SECONDS:-10}"

if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
  echo "fuzz: $(basename "$binary") has no seeds in $seeds (its fuzz/seeds script wrote none)" >&2
  exit 1
fi
rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
exec "$binary" -max_total_time="$seconds" -timeout=25 -max_len=65536 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
