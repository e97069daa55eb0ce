#!/usr/bin/env bash
# lumora-host playback against its simulated recorder: the pictures' recording times show that
# play starts at the asked time, that a pause holds the picture, and that a step forward or
# backward moves exactly one picture interval from the picture shown at the pause.
set -euo pipefail
host="$1"
export LUMORA_REGISTRY="$(mktemp -d)/registry.hive"
trap 'rm -rf "$(dirname "$LUMORA_REGISTRY")"' EXIT
fps=10
interval=$((100 / fps))  # hundredths of recording between two pictures
start="2026/12/01 10:00:00"

fail() { echo "$1"; echo "$2"; exit 1; }

# "2026/12/01 10:00:01.20" -> hundredths of a second since 1970.
hundredths() {
  local day="${1%% *}" clock="${1#* }"
  echo $(( $(date -u -d "${day//\//-} ${clock%.*}" +%s) * 100 + 10#${clock#*.} ))
}
# The device pictures (not the receiver's marker picture) as "YYYY/MM/DD hh:mm:ss.cc".
pictures() { awk '/^picture / && !/marker/ {print $2" "$3}' <<<"$1"; }
# Those printed between the result line of one command and that of the next.
pictures_between() {
  awk -v from="$2" -v to="$3" 'index($0, from) == 1 {on = 1; next} index($0, to) == 1 {on = 0}
                               on && /^picture / && !/marker/ {print $2" "$3}' <<<"$1"
}
last_picture_before() {
  awk -v at="$2" 'index($0, at) == 1 {print last; exit} /^picture / && !/marker/ {last = $2" "$3}' <<<"$1"
}
# Every command answered S_OK, and the first picture is the asked time or just after it.
check_common() {
  local out="$1" first
  local results
  results="$(grep -E '^[a-z][a-z0-9/: ]* -> ' <<<"$out")"
  [ "$(grep -c . <<<"$results")" -ge 6 ] || fail "result lines missing" "$out"
  if grep -qv -- '-> S_OK (0x00000000)$' <<<"$results"; then fail "a command did not answer S_OK" "$out"; fi
  first="$(pictures "$out" | head -n 1)"
  [ -n "$first" ] || fail "no picture arrived" "$out"
  local t0 asked
  t0="$(hundredths "$first")"
  asked="$(hundredths "$start.00")"
  [ "$t0" -ge "$asked" ] && [ "$t0" -lt $((asked + 100)) ] || fail "first picture $first is not at $start" "$out"
}
# One picture time after the pause (the step's; the receiver may show it twice), `direction`
# intervals from the paused one.
check_step() {
  local out="$1" command="$2" direction="$3" paused stepped
  paused="$(last_picture_before "$out" "pause -> ")"
  stepped="$(pictures_between "$out" "pause -> " "$command -> " | sort -u)"
  [ -n "$paused" ] || fail "no picture before the pause" "$out"
  [ "$(grep -c . <<<"$stepped")" -eq 1 ] || fail "not exactly one picture time between pause and $command" "$out"
  [ $(( $(hundredths "$stepped") - $(hundredths "$paused") )) -eq $((direction * interval)) ] \
    || fail "$command shows $stepped after $paused paused (interval $interval hundredths)" "$out"
}

# The commands given with --do.
out="$(timeout 60 "$host" playback --simulate --fps "$fps" --size 160x120 \
         --do "play $start; wait 1; pause; step; stop")" || fail "playback --do exited with $?" "$out"
check_common "$out"
check_step "$out" "step" 1

# The same typed on standard input, holding the pause for a second and stepping back.
out="$(printf 'play %s\nwait 1\npause\nwait 1\nback\nstop\n' "$start" |
       timeout 60 "$host" playback --simulate --fps "$fps" --size 160x120 2>/dev/null)" \
  || fail "typed playback exited with $?" "$out"
check_common "$out"
check_step "$out" "back" -1

# Bad usage answers 2 before anything starts.
set +e
"$host" playback --simulate --do "play tomorrow" >/dev/null 2>&1; bad_time=$?
"$host" playback --do "pause" >/dev/null 2>&1; no_device=$?
set -e
[ "$bad_time" -eq 2 ] && [ "$no_device" -eq 2 ] || { echo "bad usage exit codes: $bad_time $no_device"; exit 1; }
echo "host playback ok"
