#!/usr/bin/env bash
# The test command (CI runs it): installs what is missing, then runs three stages:
#   sanitizer tests   the debug build (ASan + UBSan) and its ctest
#   threading tests   every test program under ThreadSanitizer   (scripts/tsan-test.sh)
#   fuzz smoke        every libFuzzer target on its seeds        (scripts/fuzz-smoke.sh)
# The fuzz and ThreadSanitizer trees build in the background, at a lower priority, from the
# start: they take the cores that the debug build's links and the debug tests leave idle,
# without slowing either. Every stage runs even when another fails; a failed stage's output
# is shown, the exit status is non-zero, and how long each stage took is printed at the end.
# LUMORA_JOBS sets the jobs of each build and test run (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
export LUMORA_JOBS="${LUMORA_JOBS:-$(nproc)}"
jobs="$LUMORA_JOBS"
logs="$PWD/build/logs"

bash scripts/install-deps.sh
rm -rf "$logs" && mkdir -p "$logs"

declare -A result seconds

record() {  # stage status seconds
  seconds[$1]="$3"
  if [ "$2" -eq 0 ]; then result[$1]=passed; else result[$1]="FAILED ($2)"; fi
}

# A stage in the foreground: its output is shown as it comes and kept in build/logs.
run_stage() {  # stage command...
  local stage="$1" start=$SECONDS status=0
  shift
  echo "=== $stage"
  "$@" 2>&1 | tee "$logs/$stage.log" || status=$?
  record "$stage" "$status" $((SECONDS - start))
  echo "=== $stage: ${result[$stage]} in ${seconds[$stage]} s"
}

# The given presets' trees built one after another in the background, each into its own log
# and status file.
background_builds() {  # preset...
  local preset start status
  for preset in "$@"; do
    start=$SECONDS status=0
    nice -n 10 bash scripts/build-preset.sh "$preset" >"$logs/$preset-build.log" 2>&1 || status=$?
    echo "$status $((SECONDS - start))" >"$logs/$preset-build.status"
  done
}

# A finished background stage: its output is shown if it failed.
finish_background() {  # stage
  local stage="$1" status=1 took=0
  [ -e "$logs/$stage.status" ] && read -r status took <"$logs/$stage.status"
  record "$stage" "$status" "$took"
  if [ "$status" -ne 0 ]; then
    echo "=== $stage (background) failed; its output:"
    cat "$logs/$stage.log"
  fi
  echo "=== $stage (background): ${result[$stage]} in $took s"
}

start=$SECONDS
set -m  # the background builds in a process group of their own, ended with the run
background_builds fuzz tsan &
background=$!
set +m
trap 'kill -- -"$background" 2>/dev/null || true' EXIT

run_stage debug-build bash scripts/build-preset.sh debug
if [ "${result[debug-build]}" = passed ]; then
  run_stage sanitizer-tests ctest --preset debug -j"$jobs"
fi

wait "$background" || true
finish_background fuzz-build
finish_background tsan-build
if [ "${result[tsan-build]}" = passed ]; then
  run_stage threading-tests bash scripts/tsan-test.sh run
fi
if [ "${result[fuzz-build]}" = passed ]; then
  run_stage fuzz-smoke bash scripts/fuzz-smoke.sh run
fi

echo
echo "=== stages ($jobs jobs each; fuzz-build and tsan-build in the background from the start)"
failed=0
for stage in debug-build sanitizer-tests fuzz-build tsan-build threading-tests fuzz-smoke; do
  if [ -z "${result[$stage]:-}" ]; then
    printf '  %-16s %s\n' "$stage" "not run: its build failed"
    failed=1
    continue
  fi
  printf '  %-16s %-12s %4d s\n' "$stage" "${result[$stage]}" "${seconds[$stage]}"
  [ "${result[$stage]}" = passed ] || failed=1
done
printf '  %-16s %-12s %4d s   (budget: 1200 s on 8 cores)\n' total "" $((SECONDS - start))

# One closing count over the three ctest runs.
passed=0 failures=0
for stage in sanitizer-tests threading-tests fuzz-smoke; do
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$stage.log" 2>/dev/null | tail -n 1 || true)"
  [ -n "$line" ] || continue
  read -r f t <<<"$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/' <<<"$line")"
  passed=$((passed + t - f)) failures=$((failures + f))
done
echo "tests: $passed passed, $failures failed"
exit "$failed"
