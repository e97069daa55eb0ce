#!/usr/bin/env bash
# lumora-host wzf on a recording it generates: every command answers S_OK, play moves the
# current time forward, a jump and a step show the jump's second, play at speed 8 runs to the
# end and tells 24, reverse play runs back to the start and tells 23 (each awaited with a
# generous bound, as a loaded machine plays slowly), and the pictures are
# PNG files that ffprobe reads at the decoder's output size.
set -euo pipefail
host="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMORA_REGISTRY="$work/registry.hive"

fail() { echo "$1"; echo "$2"; exit 1; }

script="play; wait 1; pause; step; back; jump 2024/01/01 12:00:05; step; speed 8; play; until 24 30; pause"
script="$script; reverse; play; until 23 30; stop"
out=$("$host" wzf "$work/rec.wzf" --make --seconds 10 --out "$work/frames" --do "$script" 2>&1) || fail "wzf failed" "$out"

mapfile -t results < <(grep -E '^[a-z][a-z0-9/: ]* -> ' <<<"$out" | grep -v '^open -> ')
[ "${#results[@]}" -eq 15 ] || fail "${#results[@]} result lines, not 15" "$out"
for line in "${results[@]}"; do
  grep -q -- '-> S_OK (0x00000000), current time 2024/01/01 ' <<<"$line" || fail "not S_OK: $line" "$out"
done
# The current time after the n-th command, in milliseconds of the day.
at() {
  local time="${results[$1]##* }"
  IFS=':' read -r h m s ms <<<"$time"
  echo $(( ((10#$h * 60 + 10#$m) * 60 + 10#$s) * 1000 + 10#$ms ))
}
noon=$((12 * 3600 * 1000))
[ "$(at 0)" -ge "$noon" ] && [ "$(at 0)" -lt $((noon + 1000)) ] || fail "play does not start in the first second" "$out"
moved=$(( $(at 1) - $(at 0) ))
[ "$moved" -ge 300 ] && [ "$moved" -le 3000 ] || fail "a second of play moved the time by $moved ms" "$out"
[ "$(at 6)" -ge $((noon + 5000)) ] && [ "$(at 6)" -lt $((noon + 6000)) ] || fail "the step after the jump is not at 12:00:05" "$out"
# 24 while the fast forward play waits, 23 while the reverse play does; the start is reached.
between() { awk -v from="$1" -v to="$2" 'index($0, from) == 1 {on = 1; next} index($0, to) == 1 {on = 0} on' <<<"$out"; }
grep -q '^notice wzf 24 ' <<<"$(between "${results[8]}" "${results[9]}")" || fail "no notice 24 at the end" "$out"
grep -q '^notice wzf 23 ' <<<"$(between "${results[12]}" "${results[13]}")" || fail "no notice 23 at the start" "$out"
[ "$(at 13)" -lt $((noon + 1000)) ] || fail "reverse play did not reach the first second" "$out"
grep -q '^pictures shown [1-9][0-9]*, commands failed 0$' <<<"$out" || fail "no pictures shown" "$out"
first="$(ls "$work/frames" | head -n 1)"
[ "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$work/frames/$first")" = "png,720,480" ] ||
  fail "$first is not a 720 x 480 PNG" "$out"
