// Processes of a benchmark: CPU time of this process and of a child, a child run to its end
// with its output counted, and this process's resident memory and threads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

double CpuSecondsOfSelf();
// Run time of the threads a running process has now, from /proc in nanoseconds (threads that
// have ended are not counted; 0 when the process is gone).
double CpuSecondsOf(pid_t pid);
double NowSeconds();

struct ChildRun {
  bool ok = false;
  std::string why;         // when not ok
  uint64_t outputBytes = 0;
  double cpuSeconds = 0;   // the child's own user and system time
  double wallSeconds = 0;
};

// Runs `argv` (searched on PATH), reading its standard output to the end and counting it;
// standard error is dropped. Not ok when it cannot be started or exits other than with 0.
ChildRun RunCounting(const std::vector<std::string>& argv);

// Starts `argv` with its standard output on the returned descriptor (-1 on failure).
int StartReading(const std::vector<std::string>& argv, pid_t* pid);
// Ends a child started so (SIGTERM, then waits).
void EndChild(pid_t pid, int fd);

uint64_t ResidentBytesOfSelf();
int ThreadsOfSelf();

}  // namespace bench
