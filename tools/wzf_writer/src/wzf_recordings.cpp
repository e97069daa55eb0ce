// Generated recordings at a steady pace, and the placements of the large-file tests.
#include <algorithm>

#include "qmx_frames/qmx_frame_writer.h"
#include "wzf_writer/wzf_writer.h"

namespace wzfwriter {

// Caller-supplied groups are used as given, and picturesPerGroup still sets the timing, so it has
// to match the pictures those groups hold.
WzfRecording MakeSteadyRecording(const SteadyRecordingOptions& options) {
  WzfRecording recording;
  recording.standard = options.standard;
  recording.groups = options.groups;
  const int pictures = std::clamp(options.picturesPerGroup, 1, 8);
  if (recording.groups.empty()) {
    // At least one filler group is made even for a zero or negative distinctGroups, because the
    // frame loop takes k modulo the group count.
    for (int g = 0; g < std::max(1, options.distinctGroups); ++g) {
      recording.groups.push_back(qmxframes::FillerGroup(pictures, options.groupSize, static_cast<uint32_t>(g)));
    }
  }
  const uint64_t fieldRate = options.standard == kNtsc ? 60 : 50;
  // Fields from the start second to picture n.
  auto fieldsOf = [&](uint64_t n) { return options.firstFields + uint64_t{options.fieldsPerPicture} * n; };
  auto secondsOf = [&](uint64_t n) { return static_cast<uint32_t>(options.startTime + fieldsOf(n) / fieldRate); };
  // The minimum of one keeps the division and modulo by recordCount valid.
  const uint32_t recordCount = static_cast<uint32_t>(std::max(1, options.records));
  uint32_t k = 0;
  for (uint32_t r = 0; r < recordCount; ++r) {
    // The remainder goes to the earliest records: 10 groups over 3 records give 4, 3 and 3.
    const uint32_t frames = options.groupCount / recordCount + (r < options.groupCount % recordCount ? 1 : 0);
    WzfRecord record;
    record.pictureRate = options.rates.empty() ? 0 : options.rates[r % options.rates.size()];
    record.daylight = options.daylight.empty() ? 0 : options.daylight[r % options.daylight.size()];
    // k is not reset per record, so timing and the cycling through groups run on across record
    // boundaries.
    for (uint32_t j = 0; j < frames; ++j, ++k) {
      const uint64_t first = uint64_t{k} * static_cast<uint64_t>(pictures);
      WzfFrame frame;
      frame.group = k % static_cast<uint32_t>(recording.groups.size());
      frame.baseTime = static_cast<uint32_t>(options.startTime + fieldsOf(first) / fieldRate);
      // Fields left over within baseTime's second. At 60 fields with firstFields 0, 2 fields per
      // picture and 8 pictures, k = 4 starts at field 64: one second on, increment 4.
      frame.increments[0] = static_cast<uint16_t>(fieldsOf(first) % fieldRate);
      for (int p = 1; p < pictures; ++p) frame.increments[static_cast<size_t>(p)] = options.fieldsPerPicture;
      record.frames.push_back(frame);
    }
    // A record without frames keeps its default times; here k is already one past the record's
    // last frame.
    if (frames > 0) {
      const uint64_t firstPicture = uint64_t{k - frames} * static_cast<uint64_t>(pictures);
      record.startTime = secondsOf(firstPicture);
      record.endTime = secondsOf(uint64_t{k} * static_cast<uint64_t>(pictures) - 1);
    }
    recording.records.push_back(std::move(record));
  }
  return recording;
}

void PlaceBeyond2GiB(WzfRecording* recording) { recording->layout.groupsAt = k2GiB + kUnit; }

void PlaceAcross4GiB(WzfRecording* recording) {
  PlaceBeyond2GiB(recording);
  // Without groups, size() - 1 would wrap to a huge index.
  if (recording->groups.empty()) return;
  // O + 160 passes 4 GiB by 64 bytes: a 32-bit sum would wrap to the file's start.
  const uint32_t last = static_cast<uint32_t>(recording->groups.size() - 1);
  recording->layout.groupOffsets[last] = k4GiB - kGroupPrefix + 64;
}

}  // namespace wzfwriter
