#!/bin/sh
# Seeds of the RTP session fuzz targets, in the folder given ($1):
#   $1/rtp_header/     the first 40 RTP packets that ffmpeg and GStreamer sent (H.264, MPEG-4,
#                      mu-law), as captures ([16-bit big-endian length][datagram] repeated)
#   $1/rtcp_compound/  the RTCP that ffmpeg and GStreamer's rtpbin sent (SR, SDES, BYE), the
#                      compounds GStreamer's RTCP writer makes (SR, RR, SDES, BYE, APP), a few
#                      edge compounds (padding, chunks, reason), and one RTP + RTCP mix
# The captures come from the session tests' fixture script (about 5 s of streaming).
set -eu
out=${1:?usage: rtp_session_seeds.sh <folder>}
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sh "$root/tests/src/rtp/session/fixtures/make_fixtures.sh" "$scratch" >/dev/null
rm -rf "$out/rtp_header" "$out/rtcp_compound"
mkdir -p "$out/rtp_header" "$out/rtcp_compound"

# head_capture IN OUT COUNT: the first COUNT datagrams of a capture.
head_capture() {
  /usr/bin/python3 -c '
import sys
data, at, n = open(sys.argv[1], "rb").read(), 0, 0
while at + 2 <= len(data) and n < int(sys.argv[3]):
    at += 2 + int.from_bytes(data[at:at + 2], "big")
    n += 1
open(sys.argv[2], "wb").write(data[:at])' "$1" "$2" "$3"
}

for name in ffmpeg_h264 ffmpeg_mpeg4 ffmpeg_mulaw gstreamer_h264 gstreamer_mulaw; do
  head_capture "$scratch/$name.rtp" "$out/rtp_header/$name" 40
  cp "$scratch/$name.rtcp" "$out/rtcp_compound/$name"
done
cp "$scratch/gstreamer_built.rtcp" "$out/rtcp_compound/gstreamer_built"
# RTP then RTCP of one sender, so that the session's reports carry blocks.
{ head_capture "$scratch/gstreamer_mulaw.rtp" /dev/stdout 20; cat "$scratch/gstreamer_mulaw.rtcp"; } \
  > "$out/rtcp_compound/gstreamer_mulaw_rtp_and_rtcp"

# hex_seed NAME HEX...: one datagram per argument, each with its length in front.
hex_seed() {
  name=$1
  shift
  /usr/bin/python3 -c '
import sys
out = b""
for h in sys.argv[2:]:
    d = bytes.fromhex(h)
    out += len(d).to_bytes(2, "big") + d
open(sys.argv[1], "wb").write(out)' "$out/rtcp_compound/$name" "$@"
}
hex_seed padded_sdes_last 80c900010badcafea1ca00040badcafe010241420000000000000004
hex_seed three_chunks 80c900010badcafe83ca00080badcafe01024142000000000000007701037878780000000000009901017a00
hex_seed bye_with_reason 80c900010badcafe81cb00020badcafe03616263
hex_seed sr_about_us 81c8000c0badcafee123456789abcdef00015f900000000a00002ee010c41000400001230001117000000021123456780001000081ca00030badcafe0104616263640000
