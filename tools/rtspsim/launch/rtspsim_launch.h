// Starting lumora-rtspsim as a child process, for the tests and the sample host: it is told to
// pick a free port, and its ready line ("rtspsim: ready rtsp://HOST:PORT/PATH") gives the URL.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace rtspsim {

struct Launched {
  pid_t pid = -1;   // -1 when it did not start
  std::string url;  // empty when no ready line came within 30 s
};

// Runs `program` with "--port 0" and `arguments`. `environment` empty: this process's own.
// Standard error goes to `errorFile` (empty: this process's own).
Launched Launch(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& errorFile);

// The port of a ready line's URL, 0 when there is none.
int PortOf(const std::string& url);

}  // namespace rtspsim
