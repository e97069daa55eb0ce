// lumora-host rtph264: a packet file through an H.264 payload handler of the module into an
// elementary stream that ffprobe and ffplay open.
#pragma once

int RunRtpH264(int argc, char** argv);
