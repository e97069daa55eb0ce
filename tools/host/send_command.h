// `lumora-host send --to HOST:PORT [--multicast] [--wav FILE | --tone]`: the host's own sound
// (a WAV file or a tone), encoded to G.726 by spandsp, through "G726 RTP SPH Filter" and "DOVL
// RTP Sender" to a unicast or multicast destination with the sender's own RTCP session, the
// packets, bytes and RTCP members printed every second, and an SDP written for listeners
// (ffplay, GStreamer).
#pragma once

int RunSend(int argc, char** argv);
