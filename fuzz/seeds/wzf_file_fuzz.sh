#!/usr/bin/env bash
# Seeds of wzf_file_fuzz: small recordings of the test-side writer (lumora-wzfwrite, built for
# the purpose from tools/wzf_writer), NTSC and PAL, several records, lower-case signatures, and
# a few with fields already broken.
set -euo pipefail
out="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
c++ -std=c++20 -O1 -I"$root/tools/wzf_writer/include" -I"$root/tools/qmx_frames/include" \
  "$root"/tools/wzf_writer/main.cpp "$root"/tools/wzf_writer/src/*.cpp "$root"/tools/qmx_frames/src/*.cpp \
  -o "$build/lumora-wzfwrite"
write() { "$build/lumora-wzfwrite" "$out/$1" "${@:2}" > /dev/null; }
write steady.wzf --groups 6 --group-size 100
write pal_two_records.wzf --pal --groups 5 --records 2 --rate 25000000 --rate 0 --daylight 0x80 --group-size 300
write eight_pictures.wzf --groups 3 --pictures 8 --group-size 2100 --lower-case
write two_pictures.wzf --groups 4 --pictures 2 --records 3 --group-size 10
write wrapped.wzf --groups 2 --group-size 50 --set 'frame[1].increment[0]=65535' --set 'frame[1].increment[1]=3'
write outside.wzf --groups 3 --group-size 50 --set 'record[0].start=1000001'
write code3.wzf --groups 2 --group-size 50 --set 'group[0].first_byte=3'
write counts.wzf --groups 2 --group-size 50 --set 'record[0].frame_count=4294967295'
write cut.wzf --groups 3 --group-size 50 --cut-end 1
