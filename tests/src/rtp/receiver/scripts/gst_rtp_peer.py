#!/usr/bin/python3
"""A device made of GStreamer's rtpbin: it streams RTP to a receiver, sends its RTCP sender
reports, reads the receiver's RTCP, and when it is done prints what rtpbin knows of every source
of its session, one line per source: "SOURCE key=value ...".

    gst_rtp_peer.py HOST PORT SECONDS KIND

KIND: h264 (payload type 96, 90 kHz) or pcmu (0, 8 kHz). RTP goes to HOST:PORT, RTCP to
HOST:PORT+1; the receiver's RTCP is read on PORT+1 of this host (any address). HOST may be a
multicast group, which is then also joined for the RTCP read.
"""
import ipaddress
import sys

import gi

gi.require_version("Gst", "1.0")
from gi.repository import GLib, Gst  # noqa: E402

SOURCES = {
    "h264": "videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240,framerate=25/1 ! "
            "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25 bitrate=800 ! "
            "rtph264pay pt=96 config-interval=1 mtu=1200",
    "pcmu": "audiotestsrc is-live=true samplesperbuffer=160 ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! "
            "rtppcmupay pt=0",
}


def value_text(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    return str(value).replace(" ", "_")


def main():
    host, port, seconds, kind = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    Gst.init(None)
    multicast = ipaddress.ip_address(host).is_multicast
    join = " address=%s auto-multicast=true" % host if multicast else ""
    pipeline = Gst.parse_launch(
        "rtpbin name=b rtcp-sync-send-time=false "
        "%s ! b.send_rtp_sink_0 "
        "b.send_rtp_src_0 ! udpsink host=%s port=%d ttl-mc=4 sync=false async=false "
        "b.send_rtcp_src_0 ! udpsink host=%s port=%d ttl-mc=4 sync=false async=false "
        "udpsrc port=%d%s ! b.recv_rtcp_sink_0" % (SOURCES[kind], host, port, host, port + 1, port + 1, join))
    pipeline.set_state(Gst.State.PLAYING)
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()
    session = pipeline.get_by_name("b").emit("get-internal-session", 0)
    for source in session.get_property("sources"):
        stats = source.get_property("stats")
        fields = []
        for index in range(stats.n_fields()):
            name = stats.nth_field_name(index)
            fields.append("%s=%s" % (name, value_text(stats.get_value(name))))
        print("SOURCE " + " ".join(fields))
    sys.stdout.flush()
    pipeline.set_state(Gst.State.NULL)


if __name__ == "__main__":
    main()
