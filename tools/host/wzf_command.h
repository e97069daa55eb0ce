// `lumora-host wzf FILE [--make] [--seconds N] [--out FOLDER] [--do COMMANDS]`: plays a WZF
// recording through the reader, the QMX decoder and the renderer stand-in writing PNG files,
// printing the reader's current time after every command and its notices 23 and 24.
#pragma once

int RunWzf(int argc, char** argv);
