#!/usr/bin/env bash
# lumora-host qmx against its simulated QMX recorder: live view and playback through the QMX
# decoder write PNG files, every picture is printed with a recorder time, playback starts at
# the asked time, the commands answer S_OK, and the pictures are PNG files that ffprobe reads
# at the decoder's output size.
set -euo pipefail
host="$1"
export LUMORA_REGISTRY="$(mktemp -d)/registry.hive"
work="$(dirname "$LUMORA_REGISTRY")"
trap 'rm -rf "$work"' EXIT

fail() { echo "$1"; echo "$2"; exit 1; }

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
first_png="$(find "$work/play" -name '*.png' | sort | head -n 1)"
[ "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$first_png")" = "png,720,480" ] ||
  fail "$first_png is not a 720 x 480 PNG" "$out"

# Live view, coded picture groups of the test encoder.
out="$(timeout 120 "$host" qmx --simulate --groups --live --seconds 2 --out "$work/live")" \
  || fail "qmx --live exited with $?" "$out"
grep -q '^start live: S_OK' <<<"$out" || fail "live view did not start" "$out"
png="$(find "$work/live" -name '*.png' | wc -l)"
[ "$png" -gt 5 ] || fail "only $png PNG files of live view" "$out"
last_png="$(find "$work/live" -name '*.png' | sort | tail -n 1)"
[ "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$last_png")" = "png,720,480" ] ||
  fail "$last_png is not a 720 x 480 PNG" "$out"
echo "ok"
