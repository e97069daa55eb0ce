#!/usr/bin/env bash
# The threading tests: every test program, and the host's script tests, built under
# ThreadSanitizer and run through ctest (preset tsan). Any data race, lock-order inversion or
# leaked thread fails the run, also one in a child process a test starts whose exit status the
# test does not see: each process writes its reports to a file under build/tsan/tsan-reports,
# and any file there is printed and fails the run.
#   tsan-test.sh [run]     (run: only run what is built; LUMORA_JOBS jobs, default every core)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = run ] || bash scripts/build-preset.sh tsan

reports="$PWD/build/tsan/tsan-reports"
rm -rf "$reports" && mkdir -p "$reports"
status=0
# The preset's options (suppressions, exit code) come first; this adds where reports go.
TSAN_OPTIONS="log_path=$reports/report" ctest --preset tsan -j"${LUMORA_JOBS:-$(nproc)}" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do echo "--- $report"; cat "$report"; done
  echo "tsan-test: ThreadSanitizer reported in $(ls "$reports" | wc -l) process(es), above" >&2
  status=1
fi
exit "$status"
