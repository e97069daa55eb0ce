// `lumora-host rtsp`: the RTSP receiver against a camera (or the simulated one), its video
// pin's packets written to a packet file, the packets of each pin and the receiver's notices
// printed while it runs.
#pragma once

int RunRtsp(int argc, char** argv);
