#!/usr/bin/env bash
# lumora-host rtsp against its simulated camera (GStreamer's RTSP server): for each way of
# reaching it, the host prints packets on both pins, and the packet file holds exactly the
# video packets it counted, each a whole RTP version 2 packet of payload type 96.
set -euo pipefail
host="$1"
scratch="$(mktemp -d)"
export LUMORA_REGISTRY="$scratch/registry.hive"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "$1"; echo "$2"; exit 1; }

# The packets of a file of [16-bit big-endian length][packet] records, if all are H.264 RTP.
count_packets() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at, count = 0, 0
while at < len(data):
    if at + 2 > len(data): sys.exit("a record cut short")
    (length,) = struct.unpack('>H', data[at:at + 2])
    packet = data[at + 2:at + 2 + length]
    if len(packet) != length or length < 12: sys.exit("a record cut short")
    if packet[0] & 0xC0 != 0x80 or packet[1] & 0x7F != 96: sys.exit("not an H.264 RTP packet")
    at += 2 + length
    count += 1
print(count)
PY
}

for way in "" "--tcp" "--tunnel" "--tunnel --user viewer --password Se1cret --account digest" \
           "--user viewer --password Se1cret --account basic"; do
  out="$("$host" rtsp --simulate --seconds 3 --out "$scratch/video.rtp" $way 2>&1)" || fail "rtsp $way failed" "$out"
  video="$(sed -n 's/^video: \([0-9]*\) packets.*/\1/p' <<<"$out")"
  audio="$(sed -n 's/^audio: \([0-9]*\) packets.*/\1/p' <<<"$out")"
  [ "${video:-0}" -gt 20 ] || fail "rtsp $way: too few video packets" "$out"
  [ "${audio:-0}" -gt 5 ] || fail "rtsp $way: too few audio packets" "$out"
  grep -q '^notice' <<<"$out" && fail "rtsp $way: a notice" "$out"
  [ "$(count_packets "$scratch/video.rtp")" = "$video" ] || fail "rtsp $way: the file does not hold the packets counted" "$out"
done

# A camera that is not there: the receiver's notice is printed and the command fails.
if out="$("$host" rtsp --url rtsp://127.0.0.1:1/none --seconds 2 --out "$scratch/none.rtp" 2>&1)"; then
  fail "rtsp to a closed port succeeded" "$out"
fi
grep -q '^notice rtsp 3008' <<<"$out" || fail "no notice for the closed port" "$out"
echo "host rtsp: all ways delivered"
