// Figures of repeated runs: the median with the spread of the runs, and a ratio said in plain
// words with the side it favours.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Summary {
  double median = 0;
  double low = 0;   // the smallest and largest run
  double high = 0;
  int runs = 0;
};

// Runs that could not be measured (negative values) are left out.
Summary Summarise(std::vector<double> values);
// "4.51 [4.40..4.80]"; "-" without runs.
std::string Format(const Summary& summary, int decimals = 2);

// The median of per-round ratios theirs / ours of a figure where less is better (CPU time,
// delay), said plainly: "ffmpeg / module = 1.37 [1.30..1.41]: module better". Within 3 % of 1
// it says "even". `ours` and `theirs` are the two sides' runs, round by round.
std::string LessIsBetter(const std::string& us, const std::vector<double>& ours, const std::string& them,
                         const std::vector<double>& theirs);

// Takes --rounds=N (at least 1) out of the arguments, before the benchmark library reads its
// own; `rounds` keeps its value without one.
void TakeRoundsFlag(int* argc, char** argv, int* rounds);
// The same for several counts: each "--NAME=N" sets its count (at least 1).
void TakeCountFlags(int* argc, char** argv, std::initializer_list<std::pair<const char*, int*>> flags);

// The machine's load: the 1-minute load average and the number of processors.
std::string MachineLoad();

}  // namespace bench
