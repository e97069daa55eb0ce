// The layout of a recording: where each stored group and each area goes, and their bytes.
#include <algorithm>
#include <numeric>

#include "wzf_bytes.h"
#include "wzf_writer/wzf_writer.h"

namespace wzfwriter {

namespace {

// Turns a recording into a plan of byte chunks. PlaceGroups fixes the offset and unit count of
// each stored group first, because the area positions follow from where the groups end and the
// frame entries copy those offsets and units. The trailer comes last, as it stores the positions
// of both areas and must lie behind the other chunks. Offsets are checked against 32 bits before
// they are stored in 4-byte fields, and overlap is checked once all chunks exist.
uint64_t RoundUp(uint64_t value, uint64_t alignment) {
  return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

std::vector<uint8_t> GroupChunk(const WzfRecording& recording, uint32_t g, uint8_t units) {
  const std::vector<uint8_t>& group = recording.groups[g];
  // The whole chunk starts as padding; the prefix and the group's bytes then go over it, which
  // leaves the pad byte only behind the data.
  std::vector<uint8_t> bytes(kGroupPrefix + units * kUnit, recording.layout.padByte);
  if (recording.layout.fillUninterpreted) {
    // The group number in the salt gives neighbouring prefixes different patterns.
    FillPattern(&bytes, 0, kGroupPrefix, 0x100 + g);
  } else {
    std::fill_n(bytes.begin(), kGroupPrefix, 0);
  }
  std::copy(group.begin(), group.end(), bytes.begin() + kGroupPrefix);
  return bytes;
}

std::vector<uint8_t> RecordArea(const WzfRecording& recording) {
  const bool fill = recording.layout.fillUninterpreted;
  // The extra record's worth of bytes is the area's header.
  std::vector<uint8_t> bytes(kRecordSize * (1 + recording.records.size()), 0);
  // The pattern must go in before the fields, which overwrite their own bytes and leave it in the
  // gaps between them.
  if (fill) FillPattern(&bytes, 0, bytes.size(), 0x200);
  for (size_t r = 0; r < recording.records.size(); ++r) {
    const WzfRecord& record = recording.records[r];
    const size_t at = kRecordSize * (r + 1);
    StoreBe(&bytes, at + 0, record.startTime, 4);
    StoreBe(&bytes, at + 4, record.endTime, 4);
    StoreBe(&bytes, at + 8, record.pictureRate, 4);
    // Bytes 12 to 15 are cleared by readers when loaded: a nonzero value shows that they are.
    if (fill) StoreBe(&bytes, at + 12, 0xC1C2C3C4u + r, 4);
    StoreBe(&bytes, at + 30, record.daylight, 2);
    StoreBe(&bytes, at + 44, record.frames.size(), 4);
  }
  return bytes;
}

// Needs the group units and offsets in the plan, so PlaceGroups must have run, and each frame's
// group must already be known to exist.
std::vector<uint8_t> FrameIndexArea(const WzfRecording& recording, const WzfPlan& plan) {
  std::vector<uint8_t> bytes(kFrameEntrySize * (1 + plan.frameCount), 0);
  if (recording.layout.fillUninterpreted) FillPattern(&bytes, 0, bytes.size(), 0x300);
  // Entries run on across records without a gap. Nothing here marks where a record's frames begin;
  // that follows from the frame counts of the records before it.
  size_t at = kFrameEntrySize;
  for (const WzfRecord& record : recording.records) {
    for (const WzfFrame& frame : record.frames) {
      bytes[at + 2] = plan.groupUnits[frame.group];
      // This is the offset of the group's prefix; the data starts 160 bytes later. Frames naming
      // the same group get the same offset.
      StoreBe(&bytes, at + 4, plan.groupOffsets[frame.group], 4);
      StoreBe(&bytes, at + 8, frame.baseTime, 4);
      for (size_t i = 0; i < 8; ++i) StoreBe(&bytes, at + 12 + 2 * i, frame.increments[i], 2);
      at += kFrameEntrySize;
    }
  }
  return bytes;
}

// Reads both area positions from the plan, so they must be final before the call.
std::vector<uint8_t> Trailer(const WzfRecording& recording, const WzfPlan& plan) {
  std::vector<uint8_t> bytes(kTrailerSize, 0);
  if (recording.layout.fillUninterpreted) FillPattern(&bytes, 0, bytes.size(), 0x400);
  auto signature = [&](size_t at, const std::string& text) {
    // Three bytes are written whatever the text's length: "WZ" gives 'W', 'Z' and 0, and a fourth
    // character is ignored.
    for (size_t i = 0; i < 3; ++i) bytes[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
  };
  signature(0, recording.signature);
  StoreBe(&bytes, 2012, recording.standard, 4);
  StoreBe(&bytes, 2024, plan.frameIndexAt, 4);
  StoreBe(&bytes, 2032, plan.recordAreaAt, 4);
  StoreBe(&bytes, 2036, plan.recordCount, 4);
  signature(2044, recording.tailSignature);
  return bytes;
}

bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// Offsets of the stored groups and their units; false when one cannot be stored.
bool PlaceGroups(const WzfRecording& recording, WzfPlan* plan, uint64_t* sequentialEnd, std::string* error) {
  const WzfLayout& layout = recording.layout;
  uint64_t cursor = layout.groupsAt;
  for (uint32_t g = 0; g < recording.groups.size(); ++g) {
    // Rounds up to whole units: 3000 bytes take 2 units, and an empty group takes 0 and is stored
    // as its prefix alone.
    const uint64_t units = (recording.groups[g].size() + kUnit - 1) / kUnit;
    // The count has a single byte in the frame entry, so 255 * 2048 = 522240 bytes is the longest
    // group.
    if (units > 255) return Fail(error, "group " + std::to_string(g) + " is longer than 255 units");
    plan->groupUnits.push_back(static_cast<uint8_t>(units));
    uint64_t offset = 0;
    if (auto it = layout.groupOffsets.find(g); it != layout.groupOffsets.end()) {
      // A group with its own offset does not move the cursor, so the groups after it go on from
      // the last sequential one.
      offset = it->second;
    } else {
      offset = RoundUp(cursor, layout.groupAlignment);
      // A group of 3000 bytes placed at 0 moves the cursor to 160 + 4096 = 4256. With an alignment
      // of 2048 the next group would start at 6144.
      cursor = offset + kGroupPrefix + units * kUnit;
    }
    if (offset >= k4GiB) return Fail(error, "group " + std::to_string(g) + " offset does not fit 32 bits");
    plan->groupOffsets.push_back(offset);
  }
  *sequentialEnd = cursor;
  return true;
}

bool CheckNoOverlap(const WzfPlan& plan, std::string* error) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (const WzfPlan::Chunk& chunk : plan.chunks) spans.emplace_back(chunk.offset, chunk.offset + chunk.bytes.size());
  std::sort(spans.begin(), spans.end());
  // Comparing neighbours is enough: after sorting by start, if no span reaches into the next one,
  // none reaches further either.
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return Fail(error, "pieces overlap at offset " + std::to_string(spans[i].first));
  }
  return true;
}

}  // namespace

std::optional<WzfPlan> PlanWzf(const WzfRecording& recording, std::string* error) {
  WzfPlan plan;
  plan.recordCount = static_cast<uint32_t>(recording.records.size());
  for (const WzfRecord& record : recording.records) {
    for (const WzfFrame& frame : record.frames) {
      // Checked before any layout, since FrameIndexArea indexes the group lists with this number
      // unchecked.
      if (frame.group >= recording.groups.size()) {
        Fail(error, "a frame names stored group " + std::to_string(frame.group) + ", which does not exist");
        return std::nullopt;
      }
      ++plan.frameCount;
    }
  }
  uint64_t end = 0;
  if (!PlaceGroups(recording, &plan, &end, error)) return std::nullopt;
  const WzfLayout& layout = recording.layout;
  plan.recordAreaAt = layout.recordAreaAt.value_or(end);
  // With one record, a record area at 4256 puts the frame index at 4256 + 80 * 2 = 4416.
  plan.frameIndexAt = layout.frameIndexAt.value_or(plan.recordAreaAt + kRecordSize * (1 + plan.recordCount));
  if (plan.recordAreaAt >= k4GiB || plan.frameIndexAt >= k4GiB) {
    Fail(error, "an index area offset does not fit 32 bits");
    return std::nullopt;
  }
  for (uint32_t g = 0; g < recording.groups.size(); ++g) {
    // The units were counted in PlaceGroups, so the chunk is large enough for the group's bytes.
    plan.chunks.push_back({plan.groupOffsets[g], GroupChunk(recording, g, plan.groupUnits[g])});
  }
  plan.chunks.push_back({plan.recordAreaAt, RecordArea(recording)});
  plan.chunks.push_back({plan.frameIndexAt, FrameIndexArea(recording, plan)});
  uint64_t last = 0;
  for (const WzfPlan::Chunk& chunk : plan.chunks) last = std::max(last, chunk.offset + chunk.bytes.size());
  // A requested position before the end of the other chunks is moved up to that end; a later one
  // leaves a hole. The trailer's own offset may pass 4 GiB, as it is not stored in any field.
  plan.trailerAt = std::max(layout.trailerAt.value_or(last), last);
  plan.chunks.push_back({plan.trailerAt, Trailer(recording, plan)});
  plan.fileSize = plan.trailerAt + kTrailerSize;
  // Overlap is refused here only; the chunks that ApplyFaults adds afterwards are meant to lie
  // over these.
  if (!CheckNoOverlap(plan, error)) return std::nullopt;
  return plan;
}

}  // namespace wzfwriter
