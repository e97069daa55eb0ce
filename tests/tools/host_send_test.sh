#!/usr/bin/env bash
# lumora-host send: a tone and a WAV file to GStreamer on loopback (G.726 in RFC 3551 packing,
# decoded by avdec_g726), the progress lines with the RTCP members, the SDP for listeners, and
# the refusals of a bad WAV file and a bad destination.
set -euo pipefail
host="$1"
work="$(mktemp -d)"
gst_pid=""
cleanup() {
  [ -n "$gst_pid" ] && kill "$gst_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An even port whose pair is free now.
port="$(/usr/bin/python3 - <<'PY'
import socket
for base in range(40000, 60000, 2):
    try:
        a = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); a.bind(("0.0.0.0", base))
        b = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); b.bind(("0.0.0.0", base + 1))
        a.close(); b.close(); print(base); break
    except OSError:
        pass
PY
)"

# GStreamer on the RTP port; the sender's RTCP port stays free for the sender itself.
listen() {  # output.wav
  gst-launch-1.0 -q -e udpsrc port="$port" \
    caps="application/x-rtp,media=audio,clock-rate=8000,encoding-name=G726-32,payload=97" ! rtpjitterbuffer ! \
    rtpg726depay force-aal2=false ! avdec_g726 ! wavenc ! filesink location="$1" &
  gst_pid=$!
  for _ in $(seq 1 200); do
    ss -Huln "sport = :$port" | grep -q . && return 0
    sleep 0.05
  done
  echo "GStreamer does not listen"; exit 1
}
finish() {  # output.wav minimum-bytes
  kill -INT "$gst_pid"
  wait "$gst_pid" || true
  gst_pid=""
  size=$(stat -c %s "$1")
  [ "$size" -ge "$2" ] || { echo "GStreamer decoded $size bytes, fewer than $2"; exit 1; }
}

listen "$work/tone.wav"
out="$("$host" send --to "127.0.0.1:$port" --tone --seconds 2 --sdp "$work/tone.sdp" --cname tester@lumora)"
finish "$work/tone.wav" 24000
echo "$out" | grep -q "with RTCP" || { echo "no RTCP session"; echo "$out"; exit 1; }
echo "$out" | grep -qE "^ +2 s +packets +(9[5-9]|10[0-5]) +bytes" || { echo "no count of 2 s"; echo "$out"; exit 1; }
echo "$out" | grep -qE "RTCP members 1: [0-9a-f]{8}=tester@lumora" || { echo "no member line"; echo "$out"; exit 1; }
grep -q "a=rtpmap:97 G726-32/8000" "$work/tone.sdp" || { echo "SDP wrong"; cat "$work/tone.sdp"; exit 1; }
grep -q "m=audio $port RTP/AVP 97" "$work/tone.sdp" || { echo "SDP port wrong"; exit 1; }

# A WAV file plays to its end (1.5 s).
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=600:sample_rate=8000:duration=1.5" -ac 1 -c:a pcm_s16le "$work/in.wav"
listen "$work/wav.wav"
out="$("$host" send --to "127.0.0.1:$port" --wav "$work/in.wav" --rtp-only --sdp "$work/wav.sdp")"
finish "$work/wav.wav" 20000
echo "$out" | grep -q "with RTCP" && { echo "RTP only was asked"; exit 1; }
echo "$out" | tail -n 1 | grep -q "ended" || { echo "no end"; echo "$out"; exit 1; }

ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=600:sample_rate=44100:duration=0.2" -c:a pcm_s16le "$work/cd.wav"
if "$host" send --to "127.0.0.1:$port" --wav "$work/cd.wav" 2>"$work/err"; then echo "a 44.1 kHz file was taken"; exit 1; fi
grep -q "no 8 kHz mono 16-bit PCM WAV" "$work/err" || { echo "no reason given"; cat "$work/err"; exit 1; }
status=0
"$host" send --to "127.0.0.1" --tone 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "a destination without port was taken ($status)"; exit 1; }
if "$host" send --to "127.0.0.1:$((port + 1))" --tone --seconds 1 2>"$work/err"; then echo "an odd port was taken"; exit 1; fi
echo "host send ok"
