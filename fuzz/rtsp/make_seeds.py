#!/usr/bin/env python3
"""Seeds of the RTSP client library's fuzz targets, one folder per target under OUTDIR:
rtsp_answer (a server's answers), rtsp_sdp (a base-picking byte, then SDP), rtsp_interleaved
(a TCP interleaved stream). The written seeds are answers in the shapes cameras send; with
--server, a session recorded from lumora-rtspsim (GStreamer's RTSP server) is added to the
answer and interleaved seeds.

    fuzz/rtsp/make_seeds.py OUTDIR [--server build/debug/bin/lumora-rtspsim]
"""
import os
import re
import socket
import struct
import subprocess
import sys
import time

SDP = (b"v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Session\r\nt=0 0\r\na=control:*\r\n"
       b"m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
       b"a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0LADdoFB+wFqDAwNSgAAAMACAAAAwGUeKFV,aM48gA==\r\n"
       b"a=control:stream=0\r\nm=audio 0 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=control:stream=1\r\n")
LOOSE_SDP = (b"v=0\ns=x\nt=0 0\nm=video 0 RTP/AVP 96\na=rtpmap:97 H264/90000\na=fmtp:96 a;b=;\n"
             b"a=control:rtsp://cam/other/track\nm=application 0 RTP/AVP 107\nm=audio 0 RTP/SAVP 0\n")


def answer(status, headers, body=b""):
    text = b"RTSP/1.0 " + status + b"\r\n" + b"".join(h + b"\r\n" for h in headers)
    if body:
        text += b"Content-Length: %d\r\n" % len(body)
    return text + b"\r\n" + body


def rtp(seq, pt=96, size=40, ssrc=0x11223344):
    return struct.pack("!BBHII", 0x80, pt, seq, seq * 3000, ssrc) + bytes(size - 12)


def frame(channel, payload):
    return b"$" + bytes([channel]) + struct.pack("!H", len(payload)) + payload


SR = struct.pack("!BBHIIIIII", 0x80, 200, 6, 0x11223344, 0xE0000000, 0x12345678, 3000, 10, 1000)

ANSWERS = {
    "options": answer(b"200 OK", [b"CSeq: 1", b"Public: OPTIONS, DESCRIBE, SETUP, PLAY, GET_PARAMETER, TEARDOWN"]),
    "describe": answer(b"200 OK", [b"CSeq: 2", b"Content-Type: application/sdp",
                                   b"Content-Base: rtsp://127.0.0.1:8554/test/"], SDP),
    "describe_relative_base": answer(b"200 OK", [b"CSeq: 2", b"Content-Base: live/", b"Content-Location: /x/"], LOOSE_SDP),
    "unauthorized_two_challenges": answer(b"401 Unauthorized", [
        b"CSeq: 2", b"WWW-Authenticate: Basic realm=\"cam\"",
        b"WWW-Authenticate: Digest realm=\"cam\", nonce=\"abc\", qop=\"auth,auth-int\", opaque=\"xyz\", algorithm=MD5-sess",
        b"Connection: close"]),
    "stale": answer(b"401 Unauthorized", [b"CSeq: 3", b"WWW-Authenticate: Digest realm=\"cam\", nonce=\"n2\", stale=true"]),
    "setup_udp": answer(b"200 OK", [b"CSeq: 3", b"Session: 1234ABCD;timeout=60",
                                    b"Transport: RTP/AVP;unicast;client_port=32004-32005;server_port=6970-6971;ssrc=1"]),
    "setup_tcp": answer(b"200 OK", [b"CSeq: 3", b"Session: 1234ABCD",
                                    b"Transport: RTP/AVP/TCP;unicast;interleaved=4-5,RTP/AVP;unicast"]),
    "setup_ipv6": answer(b"200 OK", [b"CSeq: 3", b"Session: s;timeout=0",
                                     b"Transport: RTP/AVP;unicast;destination=[2001:db8::9];source=[fe80::1%eth0];server_port=0"]),
    "no_cseq_then_http": answer(b"200 OK", [b"Session: x"]) + b"HTTP/1.0 400 Bad Request\r\n\r\n",
}

SDPS = {"tidy": b"\x00" + SDP, "loose": b"\x01" + LOOSE_SDP, "query_base": b"\x02" + SDP}

INTERLEAVED = {
    "frames_and_requests": b"".join([
        frame(0, rtp(1)), frame(1, SR), answer(b"200 OK", [b"CSeq: 5", b"Session: 1"]),
        frame(2, rtp(7, 0, 172)), b"GET_PARAMETER rtsp://cam/ RTSP/1.0\r\nCSeq: 9\r\nSession: 1\r\n\r\n",
        frame(0, rtp(2)), frame(9, rtp(3)), b"OPTIONS * RTSP/1.0\r\nCSeq: 10\r\n\r\n",
        frame(0, rtp(4, size=1400)), frame(0, rtp(3)), frame(0, rtp(60000)), frame(0, rtp(60001, ssrc=5))]),
    "large_frame": frame(0, rtp(1, size=60000)) + frame(0, b""),
}


def record_session(server):
    """The bytes lumora-rtspsim sends to a client that plays over TCP interleaved."""
    process = subprocess.Popen([server, "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    try:
        port = int(re.search(rb":(\d+)/", process.stdout.readline()).group(1))
        url = b"rtsp://127.0.0.1:%d/test" % port
        sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        received = bytearray()
        requests = [b"OPTIONS %s" % url, b"DESCRIBE %s" % url,
                    b"SETUP %s/stream=0" % url, b"SETUP %s/stream=1" % url, b"PLAY %s" % url]
        session = b""
        for cseq, line in enumerate(requests, 1):
            extra = b"Transport: RTP/AVP/TCP;unicast;interleaved=%d-%d\r\n" % (2 * cseq - 6, 2 * cseq - 5) \
                if line.startswith(b"SETUP") else b""
            sock.sendall(line + b" RTSP/1.0\r\nCSeq: %d\r\n%s%s\r\n" % (cseq, session, extra))
            time.sleep(0.3)
            received += sock.recv(1 << 20)
            found = re.search(rb"Session: ([^;\r]+)", bytes(received))
            if found:
                session = b"Session: " + found.group(1) + b"\r\n"
        deadline = time.time() + 1.5
        while time.time() < deadline and len(received) < 60000:
            received += sock.recv(1 << 16)
        sock.close()
        return bytes(received[:60000])
    finally:
        process.kill()
        process.wait()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    seeds = {"rtsp_answer": ANSWERS, "rtsp_sdp": SDPS, "rtsp_interleaved": INTERLEAVED}
    if "--server" in sys.argv:
        recorded = record_session(sys.argv[sys.argv.index("--server") + 1])
        ANSWERS["recorded_session"] = recorded
        INTERLEAVED["recorded_session"] = recorded
    for target, files in seeds.items():
        os.makedirs(os.path.join(out, target), exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(out, target, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
