#!/usr/bin/env bash
# lumora-wzfwrite: a generated recording with a fault and a cut, checked byte by byte with od.
set -euo pipefail
writer="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# Bytes [offset, offset + count) of a file as plain hex.
bytes() { od -A n -t x1 -j "$2" -N "$3" "$1" | tr -d ' \n'; }

# Two PAL frames sharing one filler group of 100 bytes (one unit): group prefix 0, group at
# 160; record area at 2208; frame index at 2208 + 160 = 2368; trailer at 2368 + 84 = 2452.
"$writer" "$dir/a.wzf" --pal --groups 2 --distinct 1 --group-size 100 --start 16909060 --lower-case \
  --rate 25000000 --daylight 0x80 --set trailer.record_count=0 --fields > "$dir/fields"
[ "$(stat -c %s "$dir/a.wzf")" -eq 4500 ] || { echo "size $(stat -c %s "$dir/a.wzf")"; exit 1; }
grep -qE '^trailer.record_count +4488 4$' "$dir/fields" || { echo "field table"; cat "$dir/fields"; exit 1; }
[ "$(bytes "$dir/a.wzf" 2452 3)" = "777a66" ] || { echo "signature"; exit 1; }
[ "$(bytes "$dir/a.wzf" 4464 4)" = "00000001" ] || { echo "standard"; exit 1; }
[ "$(bytes "$dir/a.wzf" 4476 4)" = "00000940" ] || { echo "frame index offset"; exit 1; }
[ "$(bytes "$dir/a.wzf" 4484 8)" = "000008a000000000" ] || { echo "record area offset, record count"; exit 1; }
[ "$(bytes "$dir/a.wzf" 2288 12)" = "0102030401020304017d7840" ] || { echo "record times and rate"; exit 1; }
[ "$(bytes "$dir/a.wzf" 2318 2)" = "0080" ] || { echo "daylight"; exit 1; }
# Frame 0's entry at 2396: one unit, offset 0, base time, increments 2, 2, 2, 2 and zeros.
[ "$(bytes "$dir/a.wzf" 2398 1)" = "01" ] || { echo "units"; exit 1; }
[ "$(bytes "$dir/a.wzf" 2400 24)" = "000000000102030400020002000200020000000000000000" ] || { echo "frame entry"; exit 1; }

# A cut 10 bytes before the end.
"$writer" "$dir/b.wzf" --groups 2 --distinct 1 --group-size 100 --cut-end 10 > /dev/null
[ "$(stat -c %s "$dir/b.wzf")" -eq 4490 ] || { echo "cut size"; exit 1; }
# An unknown field is refused.
if "$writer" "$dir/c.wzf" --set frame[9].offset=1 2> "$dir/err"; then echo "unknown field taken"; exit 1; fi
grep -q "no field frame\[9\].offset" "$dir/err" || { cat "$dir/err"; exit 1; }
echo "wzf writer command ok"
