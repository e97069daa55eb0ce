// lumora-wzfwrite: writes a generated WZF recording, with optional faults, for hosts and
// hand tests.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "wzf_writer/wzf_writer.h"

namespace {

// Turns command-line options into a recording and runs it through the library in a fixed order:
// MakeSteadyRecording, an optional sparse placement, PlanWzf, ApplyFaults, WriteWzfFile. The
// argument loop only gathers settings and a list of faults; defaults that depend on the video
// standard wait until it has ended. Signature case and placement change the recording before it is
// planned, while the faults change the finished plan, in the order they were given. The exit code
// is 2 for bad usage, 1 when a group file cannot be read or planning, faulting or writing fails,
// and 0 otherwise.
void Usage() {
  std::fprintf(stderr,
               "usage: lumora-wzfwrite OUT [--pal] [--start SECONDS] [--groups N | --seconds N] [--pictures 2|4|8]\n"
               "         [--fields-per-picture N] [--records N] [--rate R]... [--daylight D]... [--group FILE]...\n"
               "         [--group-size BYTES] [--distinct N] [--lower-case] [--sparse 2g|4g]\n"
               "         [--set FIELD=VALUE]... [--set-text FIELD=TEXT]... [--cut LENGTH] [--cut-end N] [--fields]\n"
               "  Pictures follow each other every --fields-per-picture fields (default 2: 30 a second in NTSC,\n"
               "  25 in PAL). --rate and --daylight may repeat, one per record (cycled). --group files are the\n"
               "  stored groups, cycled over the frames (default: filler groups). --set and --set-text change a\n"
               "  field after the layout (names as --fields prints them), --cut and --cut-end shorten the file.\n");
}

// False when the file cannot be opened. An empty file is accepted and gives a group of no bytes.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// "NAME=VALUE" split at the first "=".
bool SplitAssignment(const std::string& text, std::string* name, std::string* value) {
  // Later "=" signs stay in the value: "a=b=c" gives "a" and "b=c".
  const size_t at = text.find('=');
  // An empty name is refused, but an empty value is let through.
  if (at == std::string::npos || at == 0) return false;
  *name = text.substr(0, at);
  *value = text.substr(at + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The output path must come first, so a leading option counts as bad usage.
  if (argc < 2 || argv[1][0] == '-') {
    Usage();
    return 2;
  }
  const std::string out = argv[1];
  wzfwriter::SteadyRecordingOptions options;
  // The struct's defaults are dropped so that a given --rate or --daylight replaces them instead
  // of being added behind them.
  options.rates.clear();
  options.daylight.clear();
  bool lowerCase = false;
  bool printFields = false;
  std::string sparse;
  // -1 means the option was not given, since 0 is a usable number for both --seconds and
  // --cut-end.
  long long seconds = -1;
  long long cutEnd = -1;
  std::vector<wzfwriter::WzfFault> faults;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Consumes the option's value by stepping the loop index past it. It may run only after the
    // null check on `value` below, because it builds a string from that pointer.
    auto take = [&]() { ++i; return std::string(value); };
    std::string name;
    std::string text;
    if (arg == "--pal") {
      options.standard = wzfwriter::kPal;
    } else if (arg == "--lower-case") {
      lowerCase = true;
    } else if (arg == "--fields") {
      // The options without a value are tested up to here; those further down need one, so a
      // missing value is caught once for all of them.
      printFields = true;
    } else if (value == nullptr) {
      Usage();
      return 2;
    } else if (arg == "--start") {
      options.startTime = static_cast<uint32_t>(std::strtoul(take().c_str(), nullptr, 10));
    } else if (arg == "--groups") {
      options.groupCount = static_cast<uint32_t>(std::strtoul(take().c_str(), nullptr, 10));
    } else if (arg == "--seconds") {
      seconds = std::atoll(take().c_str());
    } else if (arg == "--pictures") {
      options.picturesPerGroup = std::atoi(take().c_str());
    } else if (arg == "--fields-per-picture") {
      options.fieldsPerPicture = static_cast<uint16_t>(std::atoi(take().c_str()));
    } else if (arg == "--records") {
      options.records = std::atoi(take().c_str());
    } else if (arg == "--rate") {
      options.rates.push_back(static_cast<uint32_t>(std::strtoul(take().c_str(), nullptr, 10)));
    } else if (arg == "--daylight") {
      // Base 0 lets the value be written in decimal or as 0x hex; --set, --cut and their like
      // below do the same.
      options.daylight.push_back(static_cast<uint16_t>(std::strtoul(take().c_str(), nullptr, 0)));
    } else if (arg == "--group") {
      std::vector<uint8_t> group;
      if (!ReadFile(take(), &group)) {
        std::fprintf(stderr, "lumora-wzfwrite: cannot read %s\n", value);
        return 1;
      }
      options.groups.push_back(std::move(group));
    } else if (arg == "--group-size") {
      options.groupSize = static_cast<size_t>(std::strtoull(take().c_str(), nullptr, 10));
    } else if (arg == "--distinct") {
      // A --sparse with another word, or a --set without "=", fails its own condition here and
      // falls through to the usage message.
      options.distinctGroups = std::atoi(take().c_str());
    } else if (arg == "--sparse" && (std::string(value) == "2g" || std::string(value) == "4g")) {
      sparse = take();
    } else if (arg == "--set" && SplitAssignment(value, &name, &text)) {
      take();
      faults.push_back(wzfwriter::WzfFault::SetField(name, std::strtoull(text.c_str(), nullptr, 0)));
    } else if (arg == "--set-text" && SplitAssignment(value, &name, &text)) {
      take();
      faults.push_back(wzfwriter::WzfFault::SetFieldBytes(name, text));
    } else if (arg == "--cut") {
      faults.push_back(wzfwriter::WzfFault::CutAt(std::strtoull(take().c_str(), nullptr, 0)));
    } else if (arg == "--cut-end") {
      cutEnd = std::atoll(take().c_str());
    } else {
      Usage();
      return 2;
    }
  }
  // Chosen after the loop because --pal may come after the other options.
  if (options.rates.empty()) options.rates.push_back(options.standard == wzfwriter::kNtsc ? 29970000 : 25000000);
  if (options.daylight.empty()) options.daylight.push_back(0);
  // --seconds wins over --groups wherever it stands. Ten seconds of NTSC at 2 fields a picture are
  // 10 * 60 / 2 = 300 pictures, or 75 groups of 4; in PAL they are 250 pictures, and the division
  // rounds down to 62 groups.
  if (seconds >= 0) {
    const long long fieldRate = options.standard == wzfwriter::kNtsc ? 60 : 50;
    const long long pictures = seconds * fieldRate / std::max<long long>(1, options.fieldsPerPicture);
    options.groupCount = static_cast<uint32_t>(pictures / std::max(1, options.picturesPerGroup));
  }
  wzfwriter::WzfRecording recording = wzfwriter::MakeSteadyRecording(options);
  if (lowerCase) recording.signature = recording.tailSignature = "wzf";
  if (sparse == "2g") wzfwriter::PlaceBeyond2GiB(&recording);
  if (sparse == "4g") wzfwriter::PlaceAcross4GiB(&recording);
  std::string error;
  std::optional<wzfwriter::WzfPlan> plan = wzfwriter::PlanWzf(recording, &error);
  if (plan && cutEnd >= 0) {
    // The length is counted back from the laid-out size, before the other faults are applied:
    // 50000 bytes with --cut-end 2048 end at 47952. A cut longer than the file gives length 0
    // instead of wrapping below zero. Being added last, it is also applied last.
    faults.push_back(wzfwriter::WzfFault::CutAt(plan->fileSize > static_cast<uint64_t>(cutEnd) ? plan->fileSize - static_cast<uint64_t>(cutEnd) : 0));
  }
  // The steps stop at the first failure, so `error` holds the message of the step that failed.
  if (!plan || !wzfwriter::ApplyFaults(&*plan, faults, &error) || !wzfwriter::WriteWzfFile(out, *plan, &error)) {
    std::fprintf(stderr, "lumora-wzfwrite: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %llu bytes, %u records, %u frames, %zu stored groups\n", out.c_str(),
              static_cast<unsigned long long>(plan->fileSize), plan->recordCount, plan->frameCount, recording.groups.size());
  if (printFields) {
    for (const std::string& field : wzfwriter::FieldNames(*plan)) {
      // The dereference relies on FieldNames returning only names that Field can resolve on the
      // same plan.
      const wzfwriter::WzfField at = *plan->Field(field);
      std::printf("%-32s %12llu %u\n", field.c_str(), static_cast<unsigned long long>(at.offset), at.width);
    }
  }
  return 0;
}
