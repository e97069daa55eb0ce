#!/usr/bin/env bash
# Seeds of relay_request_reader_fuzz: what the RTSP library writes to the tunnel relay, in the
# shapes of its session over TCP interleaved (requests, a request with a body, an answer to a
# request of the server, RTCP receiver reports in '$' frames); the first byte of each seed picks
# the size of the pieces the target feeds.
set -euo pipefail
printf '\x00OPTIONS rtsp://127.0.0.1:40000/test RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: LumoraRtsp\r\n\r\nDESCRIBE rtsp://127.0.0.1:40000/test RTSP/1.0\r\nCSeq: 2\r\nAccept: application/sdp\r\nUser-Agent: LumoraRtsp\r\n\r\n' \
  > "$1/requests"
printf '\x05SETUP rtsp://127.0.0.1:40000/test/stream=0 RTSP/1.0\r\nCSeq: 3\r\nTransport: RTP/AVP/TCP;unicast;interleaved=100-101\r\n\r\nPLAY rtsp://127.0.0.1:40000/test/ RTSP/1.0\r\nCSeq: 5\r\nSession: pFjY.O.VTr8LF5Yb\r\nRange: npt=0-\r\n\r\n' \
  > "$1/setup_play"
printf '\x06SET_PARAMETER rtsp://h/test RTSP/1.0\r\nCSeq: 6\r\nContent-Length: 20\r\n\r\nbarparam: barstuff\r\n$\x01\x00\x20\x81\xc9\x00\x07\x12\x34\x56\x78\x9a\x14\x1b\x58\x00\x00\x00\x00\x00\x00\x78\xd9\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00RTSP/1.0 200 OK\r\nCSeq: 3\r\n\r\n' \
  > "$1/body_answer_and_interleaved"
printf '\x01\r\nGET_PARAMETER rtsp://127.0.0.1:40000/test/ RTSP/1.0\r\nCSeq: 7\r\nSession: x\r\ncontent-length: 0\r\n\r\n' \
  > "$1/keep_alive_after_line_end"
