#!/usr/bin/python3
"""GStreamer's receive pipeline for the RTP benchmark: udpsrc ! rtpjitterbuffer ! fakesink on a
mu-law stream, counting the buffers that reach the sink until SECONDS have passed without one
after the first (or SIGTERM). Prints "ready" once it plays, then "received N cpu S" (its CPU
seconds from then on).

    gst_count.py PORT SECONDS
"""
import resource
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
from gi.repository import GLib, Gst  # noqa: E402


def main():
    port, quiet = int(sys.argv[1]), float(sys.argv[2])
    Gst.init(None)
    pipeline = Gst.parse_launch(
        "udpsrc port=%d buffer-size=1048575 caps=\"application/x-rtp,media=audio,clock-rate=8000,"
        "encoding-name=PCMU,payload=0\" ! rtpjitterbuffer latency=200 ! fakesink name=sink sync=false" % port)
    sink = pipeline.get_by_name("sink")
    count = [0]
    loop = GLib.MainLoop()
    state = {"last": -1, "idle": 0.0}

    # The sink's own count (no call into Python per buffer, which would weigh on the figures).
    def rendered():
        return sink.get_property("stats").get_value("rendered")

    def tick():
        count[0] = rendered()
        if count[0] == state["last"] and count[0] > 0:
            state["idle"] += 0.1
            if state["idle"] >= quiet:
                loop.quit()
                return False
        else:
            state["idle"] = 0.0
        state["last"] = count[0]
        return True

    GLib.timeout_add(100, tick)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    # udpsrc is not a live source: the pipeline prerolls on the first packet, so there is no
    # waiting for PLAYING here (the socket is bound once set_state returns).
    pipeline.set_state(Gst.State.PLAYING)
    before = resource.getrusage(resource.RUSAGE_SELF)
    print("ready", flush=True)
    loop.run()
    count[0] = rendered()
    after = resource.getrusage(resource.RUSAGE_SELF)
    pipeline.set_state(Gst.State.NULL)
    cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
    print("received %d cpu %.6f" % (count[0], cpu), flush=True)


if __name__ == "__main__":
    main()
