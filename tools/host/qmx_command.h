// `lumora-host qmx`: live view and playback of a QMX recorder (the simulated one, or a real
// one given its URLs) through QMX HTTP Receiver QX and QMX Decoder QX into the platform's
// video renderer writing PNG files, each picture printed with its recorder time.
#pragma once

int RunQmx(int argc, char** argv);
