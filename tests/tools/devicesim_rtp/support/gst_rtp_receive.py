#!/usr/bin/env python3
# Receives one RTP stream with GStreamer's rtpbin and a depayloader, writes the depayloaded
# stream to a file, checks every RTCP datagram that arrives with GstRtp's own validation and
# reads its sender reports, sends rtpbin's receiver reports to the device, and ends on the BYE
# (or after --seconds). Prints one line per RTCP datagram ("rtcp valid=1 sr=1 ssrc=..."), the
# session's sources at the end ("source ssrc=... have-sr=1 ... cname=...") and "internal
# ssrc=...".
import argparse
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtp", "1.0")
from gi.repository import GLib, Gst, GstRtp  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--caps", required=True)
    parser.add_argument("--depay", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--rtcp-host", default="127.0.0.1")
    parser.add_argument("--rtcp-port", type=int, default=0)
    parser.add_argument("--address", default="")
    parser.add_argument("--iface", default="")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--rtcp-interval-ms", type=int, default=300)
    args = parser.parse_args()

    Gst.init(None)
    # A receive buffer as large as the system grants (net.core.rmem_max): the test counts every
    # packet, and a loaded machine can leave the reading thread asleep through a burst.
    source = "udpsrc port=%d buffer-size=4194304" % args.port
    control = "udpsrc name=rtcpsrc port=%d" % (args.port + 1)
    if args.address:
        source += " address=%s" % args.address
        control += " address=%s" % args.address
        if args.iface:
            source += " multicast-iface=%s" % args.iface
            control += " multicast-iface=%s" % args.iface
    sink = "fakesink sync=false async=false"
    if args.rtcp_port:
        sink = "udpsink host=%s port=%d sync=false async=false" % (args.rtcp_host, args.rtcp_port)
        if args.iface:
            sink += " multicast-iface=%s" % args.iface
    description = (
        "rtpbin name=rb latency=200 "
        "%s caps=\"%s\" ! rb.recv_rtp_sink_0 "
        "%s ! rb.recv_rtcp_sink_0 "
        "rb.send_rtcp_src_0 ! %s "
        "rb. ! %s ! filesink location=%s sync=false"
        % (source, args.caps, control, sink, args.depay, args.out)
    )
    pipeline = Gst.parse_launch(description)
    rtpbin = pipeline.get_by_name("rb")
    session = rtpbin.emit("get-internal-session", 0)
    session.set_property("rtcp-min-interval", args.rtcp_interval_ms * Gst.MSECOND)
    loop = GLib.MainLoop()

    def on_rtcp(pad, info):
        buffer = info.get_buffer()
        valid = GstRtp.RTCPBuffer.validate(buffer)
        words = ["rtcp", "valid=%d" % int(valid), "size=%d" % buffer.get_size()]
        if valid:
            rtcp = GstRtp.RTCPBuffer()
            GstRtp.RTCPBuffer.map(buffer, Gst.MapFlags.READ, rtcp)
            packet = GstRtp.RTCPPacket()
            more = rtcp.get_first_packet(packet)
            types = []
            while more:
                kind = packet.get_type()
                types.append(str(int(kind)))
                if kind == GstRtp.RTCPType.SR:
                    ssrc, ntp, rtptime, packets, octets = packet.sr_get_sender_info()
                    words += ["sr=1", "ssrc=%d" % ssrc, "ntp=%d" % ntp, "rtptime=%d" % rtptime,
                              "packets=%d" % packets, "octets=%d" % octets,
                              "blocks=%d" % packet.get_rb_count()]
                elif kind == GstRtp.RTCPType.SDES:
                    if packet.sdes_first_item():
                        words.append("sdes-ssrc=%d" % packet.sdes_get_ssrc())
                elif kind == GstRtp.RTCPType.BYE:
                    words.append("bye=1")
                more = packet.move_to_next()
            rtcp.unmap()
            words.append("types=%s" % ",".join(types))
        print(" ".join(words), flush=True)
        return Gst.PadProbeReturn.OK

    pipeline.get_by_name("rtcpsrc").get_static_pad("src").add_probe(Gst.PadProbeType.BUFFER, on_rtcp)

    def finish():
        pipeline.send_event(Gst.Event.new_eos())
        return False

    def on_bye(bin_, session_id, ssrc):
        # Let the jitter buffer hand out what it holds, then end the stream.
        GLib.timeout_add(600, finish)

    rtpbin.connect("on-bye-ssrc", on_bye)
    GLib.timeout_add(int(args.seconds * 1000), finish)

    def on_message(bus, message):
        if message.type in (Gst.MessageType.EOS, Gst.MessageType.ERROR):
            if message.type == Gst.MessageType.ERROR:
                print("error %s" % message.parse_error()[0].message, flush=True)
            loop.quit()

    bus = pipeline.get_bus()
    bus.add_signal_watch()
    bus.connect("message", on_message)
    pipeline.set_state(Gst.State.PLAYING)
    loop.run()

    print("internal ssrc=%d" % session.get_property("internal-ssrc"), flush=True)
    for src in session.get_property("sources"):
        stats = src.get_property("stats")
        words = ["source"]
        for name in ("ssrc", "is-sender", "internal", "have-sr", "sr-ntptime", "sr-rtptime", "sr-octet-count",
                     "sr-packet-count", "packets-received", "octets-received", "packets-lost", "jitter",
                     "clock-rate", "sent-rb-packetslost", "sent-rb-exthighestseq"):
            ok, value = False, None
            if stats.has_field(name):
                value = stats.get_value(name)
                ok = True
            if ok:
                words.append("%s=%s" % (name, int(value) if isinstance(value, bool) else value))
        sdes = src.get_property("sdes")
        if sdes is not None and sdes.has_field("cname"):
            words.append("cname=%s" % sdes.get_string("cname"))
        print(" ".join(words), flush=True)
    pipeline.set_state(Gst.State.NULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
