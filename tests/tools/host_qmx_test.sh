#!/usr/bin/env bash
# lumora-host qmx against its simulated QMX recorder: live view and playback through the QMX
# decoder write PNG files, every picture is printed with a recorder time, playback starts at
# the asked time, the commands answer S_OK, and the pictures are PNG files that ffprobe reads
# at the decoder's output size. Then a recorder of its own process (lumora-devicesim --qmx),
# reached by a file of the URLs it prints: live view with its account, and a wrong password
# that the recorder refuses.
set -euo pipefail
host="$1"
export LUMORA_REGISTRY="$(mktemp -d)/registry.hive"
work="$(dirname "$LUMORA_REGISTRY")"
recorder_pid=""
trap '[ -z "$recorder_pid" ] || kill "$recorder_pid" 2>/dev/null; rm -rf "$work"' EXIT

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

# A recorder of its own: its URL lines ("  NameUrl  http://...") become the host's URL file.
"$(dirname "$host")/lumora-devicesim" --qmx --jpeg --port 0 >"$work/recorder.out" 2>&1 &
recorder_pid=$!
for _ in $(seq 1 200); do
  grep -q 'StepForwardUrl' "$work/recorder.out" 2>/dev/null && break
  sleep 0.1
done
awk '$1 ~ /Url$/ && $2 ~ /^http:/ {print $1 "=" $2}' "$work/recorder.out" >"$work/urls.txt"
[ "$(wc -l <"$work/urls.txt")" -ge 20 ] || fail "the recorder printed no URLs" "$(cat "$work/recorder.out")"
out="$(timeout 120 "$host" qmx --urls "$work/urls.txt" --user ADMIN --password 80706 --live --seconds 2 \
         --out "$work/urls")" || fail "qmx --urls exited with $?" "$out"
grep -q '^login: S_OK' <<<"$out" || fail "no login with the file's URLs" "$out"
grep -q '^start live: S_OK' <<<"$out" || fail "live view did not start" "$out"
png="$(find "$work/urls" -name '*.png' | wc -l)"
[ "$png" -gt 5 ] || fail "only $png PNG files from the recorder of its own" "$out"
out="$(timeout 120 "$host" qmx --urls "$work/urls.txt" --user ADMIN --password wrong --live --seconds 1 \
         --out "$work/refused" 2>&1)" && fail "a wrong password did not fail the command" "$out"
grep -q '^login: E_FAIL' <<<"$out" || fail "a wrong password did not fail the login" "$out"
echo "ok"
