/*
 * Reads CPU time and resident memory from getrusage and /proc; each function stands alone and
 * takes a fresh reading, so a caller measures a stretch by subtracting two.
 */
#include "support/process_times.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace benchsupport {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The counts come in clock ticks, so a stretch shorter than a tick may read as zero.
double ChildCpuSeconds(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  char text[2048] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = '\0';
  // The command name may itself hold blanks and parentheses, so the fields are counted from the
  // last ")".
  const char* after = std::strrchr(text, ')');
  unsigned long utime = 0;
  unsigned long stime = 0;
  // Fields 14 and 15 (utime, stime), counted after the command name's closing parenthesis.
  if (after == nullptr || std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) {
    return 0;
  }
  return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

long ResidentKilobytes() {
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  long pages = 0;
  long resident = 0;
  if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(file);
  // The second field counts pages: with pages of 4096 bytes, 500 resident pages give 2000 KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace benchsupport
