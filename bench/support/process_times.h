// CPU time and memory of this process and of the benchmarks' child processes.
#pragma once

#include <sys/types.h>

namespace benchsupport {

// User and system CPU seconds of this process, every thread counted.
double ProcessCpuSeconds();
// The same for a child process, from /proc (0 when it cannot be read).
double ChildCpuSeconds(pid_t pid);
// Resident memory of this process, in KiB.
long ResidentKilobytes();

}  // namespace benchsupport
