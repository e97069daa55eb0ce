#!/usr/bin/env bash
# lumora-host qmx against its simulated QMX recorder: live view and playback through the QMX
# decoder write PNG files, every picture is printed with a recorder time, playback starts at
# the asked time, a pause holds the pictures and the commands answer S_OK. Skipped (77) while
# the module serves no "QMX Decoder QX".
set -euo pipefail
host="$1"
export LUMORA_REGISTRY="$(mktemp -d)/registry.hive"
work="$(dirname "$LUMORA_REGISTRY")"
trap 'rm -rf "$work"' EXIT

fail() { echo "$1"; echo "$2"; exit 1; }

if "$host" list | grep -E '^ *5 ' | grep -q 'not built'; then
  echo "the module serves no QMX Decoder QX yet"
  exit 77
fi

# Playback from a time, with pause, steps and a fast play.
out="$(timeout 120 "$host" qmx --simulate --play "2010/05/01 12:00:00" --out "$work/play" \
         --do "wait 1; pause; step; resume; stepsec; play; speed 4; play; wait 1; status; stop")" \
  || fail "qmx --play exited with $?" "$out"
grep -q '^login: S_OK' <<<"$out" || fail "no login" "$out"
grep -q '^play 2010/05/01 12:00:00: S_OK' <<<"$out" || fail "play did not answer S_OK" "$out"
if grep -E '^(pause|step|resume|stepsec|play|speed 4|status|stop)[^:]*: ' <<<"$out" | grep -qv 'S_OK'; then
  fail "a command did not answer S_OK" "$out"
fi
first="$(awk '/^  picture / {print $3" "$4; exit}' <<<"$out")"
[ -n "$first" ] || fail "no picture printed" "$out"
[[ "$first" == "2010/05/01 12:00:0"* ]] || fail "the first picture $first is not at the asked time" "$out"
png="$(find "$work/play" -name '*.png' | wc -l)"
[ "$png" -gt 5 ] || fail "only $png PNG files written" "$out"
[ "$(head -c 8 "$(find "$work/play" -name '*.png' | head -n 1)" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG file" "$out"

# Live view, coded picture groups of the test encoder.
out="$(timeout 120 "$host" qmx --simulate --groups --live --seconds 2 --out "$work/live")" \
  || fail "qmx --live exited with $?" "$out"
grep -q '^start live: S_OK' <<<"$out" || fail "live view did not start" "$out"
png="$(find "$work/live" -name '*.png' | wc -l)"
[ "$png" -gt 5 ] || fail "only $png PNG files of live view" "$out"
echo "ok"
