/*
 * Takes CPU time, wall time, memory and thread counts from getrusage, the steady clock and /proc,
 * and runs child processes with their output on a pipe. RunCounting builds on StartReading: it
 * drains the pipe to its end, then reaps the child together with its usage. A direct caller of
 * StartReading holds both the descriptor and the child until it gives them to EndChild.
 */
#include "bench_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace bench {

namespace {

double Seconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The name includes its colon, and atol skips the blanks after it: "Threads:" followed by a tab
// and 12 gives 12. A missing field gives 0.
long StatusField(const char* name) {
  std::ifstream file("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(name);
  while (std::getline(file, line)) {
    if (line.compare(0, length, name) == 0) return std::atol(line.c_str() + length);
  }
  return 0;
}

}  // namespace

double CpuSecondsOfSelf() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage);
}

double CpuSecondsOf(pid_t pid) {
  // Each thread's run time in nanoseconds (the first field of its schedstat): /proc/PID/stat
  // counts in clock ticks, 10 ms, as much as a streaming tool spends in seconds.
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
  DIR* tasks = opendir(path);
  if (tasks == nullptr) return 0;
  unsigned long long nanoseconds = 0;
  while (const dirent* task = readdir(tasks)) {
    // Thread folders are named by number; this skips "." and "..".
    if (task->d_name[0] < '0' || task->d_name[0] > '9') continue;
    std::ifstream stat(std::string(path) + "/" + task->d_name + "/schedstat");
    unsigned long long ran = 0;
    // A thread that ended after it was listed has no readable file and adds nothing.
    if (stat >> ran) nanoseconds += ran;
  }
  closedir(tasks);
  return static_cast<double>(nanoseconds) * 1e-9;
}

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int StartReading(const std::vector<std::string>& argv, pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  *pid = fork();
  if (*pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (*pid == 0) {
    dup2(fds[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    // The pointers lead into the strings of argv, which stay alive until execvp replaces the
    // process.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // While the parent held a write end, reading would never come to an end of file.
  close(fds[1]);
  return fds[0];
}

void EndChild(pid_t pid, int fd) {
  kill(pid, SIGTERM);
  // Closed before the wait, so that a child that handles SIGTERM while blocked on a full pipe gets
  // a write error and can go on to exit.
  if (fd >= 0) close(fd);
  waitpid(pid, nullptr, 0);
}

ChildRun RunCounting(const std::vector<std::string>& argv) {
  ChildRun run;
  const double start = NowSeconds();
  pid_t pid = -1;
  const int fd = StartReading(argv, &pid);
  if (fd < 0) {
    run.why = "cannot start " + argv[0];
    return run;
  }
  char buffer[1 << 16];
  for (;;) {
    // The output is drained before the child is waited for: a child blocked on a full pipe would
    // never exit.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    run.outputBytes += static_cast<uint64_t>(n);
  }
  close(fd);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child, where RUSAGE_CHILDREN would add up all children reaped so
  // far.
  wait4(pid, &status, 0, &usage);
  run.wallSeconds = NowSeconds() - start;
  run.cpuSeconds = Seconds(usage);
  // A program that is not found ends here with code 127, since the fork itself succeeded.
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.ok) run.why = argv[0] + " failed";
  return run;
}

// The field counts units of 1024 bytes.
uint64_t ResidentBytesOfSelf() { return static_cast<uint64_t>(StatusField("VmRSS:")) * 1024; }
int ThreadsOfSelf() { return static_cast<int>(StatusField("Threads:")); }

}  // namespace bench
