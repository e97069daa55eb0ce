/*
 * Reduces the runs of a benchmark to a median with its lowest and highest value, and words the
 * comparison of two sides. Negative values stand for runs without a measurement and drop out in
 * Summarise, which the comparison goes through as well. Ratios are taken round by round, so load
 * that slows a whole round weighs on both sides of its ratio.
 */
#include "bench_stats.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace bench {

Summary Summarise(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
  Summary summary;
  summary.runs = static_cast<int>(values.size());
  if (values.empty()) return summary;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  // An even count takes the mean of the middle two: 4, 5, 7 and 9 give 6.
  summary.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  summary.low = values.front();
  summary.high = values.back();
  return summary;
}

std::string Format(const Summary& summary, int decimals) {
  if (summary.runs == 0) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%.*f [%.*f..%.*f]", decimals, summary.median, decimals, summary.low, decimals,
                summary.high);
  return text;
}

std::string LessIsBetter(const std::string& us, const std::vector<double>& ours, const std::string& them,
                         const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
    // A round in which either side is zero or negative is left out, which also keeps the division
    // defined. Runs past the shorter list are not used.
    if (ours[i] > 0 && theirs[i] > 0) ratios.push_back(theirs[i] / ours[i]);
  }
  const Summary ratio = Summarise(ratios);
  if (ratio.runs == 0) return them + " / " + us + ": not measured";
  // The lower bound is the inverse of the upper, about 0.971, so swapping the sides mirrors the
  // verdict. A median of 1.02 is even, 1.37 is better for us.
  const char* verdict = ratio.median > 1.03 ? "better" : ratio.median < 1 / 1.03 ? "worse" : "even";
  std::string side = ratio.median > 1.03 || ratio.median < 1 / 1.03 ? us + " " + verdict : "even";
  return them + " / " + us + " = " + Format(ratio) + ": " + side;
}

std::string MachineLoad() {
  std::ifstream file("/proc/loadavg");
  double load = 0;
  file >> load;
  char text[96];
  std::snprintf(text, sizeof text, "load average %.1f on %ld processors", load, sysconf(_SC_NPROCESSORS_ONLN));
  return text;
}

void TakeCountFlags(int* argc, char** argv, std::initializer_list<std::pair<const char*, int*>> flags) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    bool taken = false;
    for (const auto& [name, count] : flags) {
      const std::string prefix = std::string("--") + name + "=";
      // A value that is not a number reads as 0 and becomes 1. When a flag is given twice, the
      // later one holds.
      if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
        *count = std::max(1, std::atoi(argv[i] + prefix.size()));
        taken = true;
      }
    }
    if (!taken) argv[kept++] = argv[i];
  }
  *argc = kept;
}

void TakeRoundsFlag(int* argc, char** argv, int* rounds) { TakeCountFlags(argc, argv, {{"rounds", rounds}}); }

}  // namespace bench
