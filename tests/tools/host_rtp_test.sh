#!/usr/bin/env bash
# lumora-host rtp --simulate: the session against the simulated recorder and camera, the figures
# it prints, and the packets it writes ([16-bit big-endian length][RTP packet], one stream, no
# gaps).
set -euo pipefail
host="$1"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
export LUMORA_REGISTRY="$folder/registry.hive"

check() {  # output file
  echo "$1" | grep -q "login            ok" || { echo "no login"; echo "$1"; exit 1; }
  echo "$1" | grep -q "device told: ok" || { echo "the device was not told"; echo "$1"; exit 1; }
  echo "$1" | grep -qE "packets +[1-9][0-9]* .* lost 0 .*members 2 " || { echo "no packets or members"; echo "$1"; exit 1; }
  /usr/bin/python3 - "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at, packets, ssrcs, last = 0, 0, set(), None
while at < len(data):
    (length,) = struct.unpack(">H", data[at:at + 2])
    packet = data[at + 2:at + 2 + length]
    at += 2 + length
    assert len(packet) == length >= 12 and packet[0] >> 6 == 2, "not an RTP packet"
    sequence = struct.unpack(">H", packet[2:4])[0]
    assert last is None or sequence == (last + 1) & 0xFFFF, "a gap at %d" % packets
    last = sequence
    ssrcs.add(packet[8:12])
    packets += 1
assert packets > 50 and len(ssrcs) == 1, (packets, len(ssrcs))
PY
}

out="$("$host" rtp --simulate --seconds 3 --out "$folder/recorder.rtp")"
check "$out" "$folder/recorder.rtp"
out="$("$host" rtp --simulate --camera --codec pcmu --seconds 3 --out "$folder/camera.rtp")"
check "$out" "$folder/camera.rtp"
echo "host rtp ok"
