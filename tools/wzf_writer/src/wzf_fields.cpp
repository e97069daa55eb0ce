// Fields of a planned file by name, and the faults that change them.
#include <algorithm>
#include <stdexcept>

#include "wzf_bytes.h"
#include "wzf_writer/wzf_writer.h"

namespace wzfwriter {

namespace {

// Maps field names to places in a planned file and turns faults into extra pieces of the plan. The
// tables hold offsets relative to the start of a trailer, record or frame entry; WzfPlan::Field
// adds the base taken from the plan's areas and counts. ApplyFaults resolves names through Field
// and appends chunks, leaving the earlier chunks and the plan's offsets and counts as they are, so
// names keep resolving to the same places after a fault. BytesAt and the file writer depend on
// chunk order, since a later chunk covers an earlier one.
struct Named {
  const char* name;
  uint64_t offset;
  uint32_t width;
};

// These offsets must agree with what Trailer in wzf_plan.cpp stores, such as the frame index
// offset at 2024; if one side moves alone, faults hit the wrong bytes.
constexpr Named kTrailerFields[] = {
    {"signature", 0, 3},          {"byte3", 3, 1},          {"word4", 4, 4},
    {"word8", 8, 4},              {"standard", 2012, 4},    {"frame_index_offset", 2024, 4},
    {"word2028", 2028, 4},        {"record_area_offset", 2032, 4}, {"record_count", 2036, 4},
    {"word2040", 2040, 4},        {"tail_signature", 2044, 3},
};
// Must match the stores in RecordArea.
constexpr Named kRecordFields[] = {
    {"start", 0, 4}, {"end", 4, 4}, {"rate", 8, 4}, {"cleared", 12, 4}, {"daylight", 30, 2}, {"frame_count", 44, 4},
};
// Must match FrameIndexArea. The eight increments from byte 12 on are not listed here; Field works
// them out.
constexpr Named kFrameFields[] = {{"units", 2, 1}, {"offset", 4, 4}, {"base_time", 8, 4}};

std::optional<WzfField> Find(const Named* table, size_t count, const std::string& name, uint64_t base) {
  for (size_t i = 0; i < count; ++i) {
    if (name == table[i].name) return WzfField{base + table[i].offset, table[i].width};
  }
  return std::nullopt;
}

// "prefix[n].rest" -> n and rest.
bool SplitIndexed(const std::string& name, const std::string& prefix, uint64_t* index, std::string* rest) {
  // Comparing with the bracket included keeps "record_area.header" from being taken for a record.
  if (name.compare(0, prefix.size() + 1, prefix + "[") != 0) return false;
  // The first "]." ends the index, so "frame[3].increment[2]" gives 3 and "increment[2]".
  const size_t close = name.find("].", prefix.size());
  if (close == std::string::npos) return false;
  const std::string digits = name.substr(prefix.size() + 1, close - prefix.size() - 1);
  // Only plain digits pass, which keeps signs and spaces away from stoull, as it would accept
  // them.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  *index = std::stoull(digits);
  *rest = name.substr(close + 2);
  return true;
}

}  // namespace

std::optional<WzfField> WzfPlan::Field(const std::string& name) const {
  uint64_t n = 0;
  std::string rest;
  // 8 is the length of "trailer.".
  if (name.rfind("trailer.", 0) == 0) return Find(kTrailerFields, std::size(kTrailerFields), name.substr(8), trailerAt);
  if (name == "record_area.header") return WzfField{recordAreaAt, static_cast<uint32_t>(kRecordSize)};
  if (name == "frame_index.header") return WzfField{frameIndexAt, static_cast<uint32_t>(kFrameEntrySize)};
  if (SplitIndexed(name, "record", &n, &rest) && n < recordCount) {
    // The + 1 steps over the area's header, which is as long as one record: "record[2].end" lies
    // at 80 * 3 + 4 = 244 bytes into the area.
    return Find(kRecordFields, std::size(kRecordFields), rest, recordAreaAt + kRecordSize * (n + 1));
  }
  if (SplitIndexed(name, "frame", &n, &rest) && n < frameCount) {
    const uint64_t base = frameIndexAt + kFrameEntrySize * (n + 1);
    for (unsigned i = 0; i < 8; ++i) {
      // "frame[1].increment[3]" lies at 28 * 2 + 12 + 6 = 74 bytes into the frame index area.
      if (rest == "increment[" + std::to_string(i) + "]") return WzfField{base + 12 + 2 * i, 2};
    }
    return Find(kFrameFields, std::size(kFrameFields), rest, base);
  }
  if (SplitIndexed(name, "group", &n, &rest) && n < groupOffsets.size()) {
    const uint64_t at = groupOffsets[n];
    if (rest == "prefix") return WzfField{at, static_cast<uint32_t>(kGroupPrefix)};
    if (rest == "first_byte") return WzfField{at + kGroupPrefix, 1};
    // The width covers whole units, padding included: a group of 3000 bytes takes 2 units, so its
    // data is 4096 bytes wide.
    if (rest == "data") return WzfField{at + kGroupPrefix, static_cast<uint32_t>(groupUnits[n] * kUnit)};
  }
  return std::nullopt;
}

uint64_t WzfPlan::FieldOffset(const std::string& name) const {
  const std::optional<WzfField> field = Field(name);
  if (!field) throw std::out_of_range("no field " + name);
  return field->offset;
}

std::vector<uint8_t> WzfPlan::BytesAt(uint64_t offset, uint64_t size) const {
  // Starting from zeros makes the holes read as zeros; the chunks are then copied over in list
  // order, so the last one wins.
  std::vector<uint8_t> out(size, 0);
  for (const Chunk& chunk : chunks) {
    const uint64_t from = std::max(offset, chunk.offset);
    // The file size is a bound too, because a cut leaves the chunks at full length and only lowers
    // fileSize.
    const uint64_t to = std::min({offset + size, chunk.offset + chunk.bytes.size(), fileSize});
    if (from >= to) continue;
    std::copy_n(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(from - chunk.offset), to - from,
                out.begin() + static_cast<std::ptrdiff_t>(from - offset));
  }
  // The result is shortened at the end of the file: 20 bytes asked for at 90 in a file of 100 give
  // 10, and a start at or past the end gives none.
  if (offset + size > fileSize) out.resize(offset < fileSize ? fileSize - offset : 0);
  return out;
}

std::vector<std::string> FieldNames(const WzfPlan& plan) {
  std::vector<std::string> names = {"record_area.header"};
  for (uint32_t r = 0; r < plan.recordCount; ++r) {
    for (const Named& field : kRecordFields) names.push_back("record[" + std::to_string(r) + "]." + field.name);
  }
  names.push_back("frame_index.header");
  for (uint32_t k = 0; k < plan.frameCount; ++k) {
    const std::string frame = "frame[" + std::to_string(k) + "].";
    for (const Named& field : kFrameFields) names.push_back(frame + field.name);
    for (int i = 0; i < 8; ++i) names.push_back(frame + "increment[" + std::to_string(i) + "]");
  }
  for (size_t g = 0; g < plan.groupOffsets.size(); ++g) {
    for (const char* part : {"prefix", "first_byte", "data"}) names.push_back("group[" + std::to_string(g) + "]." + part);
  }
  for (const Named& field : kTrailerFields) names.push_back(std::string("trailer.") + field.name);
  // The sort puts the names in file order even when areas or groups were placed out of sequence.
  // It is stable so that names sharing an offset, such as a group's first_byte and data, keep the
  // order they were added in.
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return plan.FieldOffset(a) < plan.FieldOffset(b); });
  return names;
}

WzfFault WzfFault::SetField(const std::string& name, uint64_t value) {
  WzfFault fault;
  fault.kind = Kind::kSetField;
  fault.field = name;
  fault.value = value;
  return fault;
}

WzfFault WzfFault::SetFieldBytes(const std::string& name, const std::string& bytes) {
  WzfFault fault;
  fault.kind = Kind::kSetFieldBytes;
  fault.field = name;
  fault.bytes.assign(bytes.begin(), bytes.end());
  return fault;
}

WzfFault WzfFault::SetBytes(uint64_t offset, std::vector<uint8_t> bytes) {
  WzfFault fault;
  fault.kind = Kind::kSetBytes;
  fault.offset = offset;
  fault.bytes = std::move(bytes);
  return fault;
}

WzfFault WzfFault::CutAt(uint64_t length) {
  WzfFault fault;
  fault.kind = Kind::kCut;
  // A cut has no bytes, so `offset` carries the new length.
  fault.offset = length;
  return fault;
}

// Faults before a failing one stay applied, so the plan is partly changed when this returns false.
bool ApplyFaults(WzfPlan* plan, const std::vector<WzfFault>& faults, std::string* error) {
  for (const WzfFault& fault : faults) {
    if (fault.kind == WzfFault::Kind::kCut) {
      // Only the size changes; WriteWzfFile and BytesAt do the trimming.
      plan->fileSize = fault.offset;
      continue;
    }
    WzfPlan::Chunk chunk;
    if (fault.kind == WzfFault::Kind::kSetBytes) {
      chunk.offset = fault.offset;
      chunk.bytes = fault.bytes;
    } else {
      const std::optional<WzfField> field = plan->Field(fault.field);
      if (!field) {
        if (error != nullptr) *error = "no field " + fault.field;
        return false;
      }
      chunk.offset = field->offset;
      if (fault.kind == WzfFault::Kind::kSetField) {
        chunk.bytes.resize(field->width);
        // Only the low bytes are kept: 0x12345 in a 2-byte field is stored as 23 45.
        StoreBe(&chunk.bytes, 0, fault.value, field->width);
      } else {
        // Text longer than the field is cut to it, and shorter text leaves the rest of the field
        // as it was.
        chunk.bytes.assign(fault.bytes.begin(), fault.bytes.begin() + std::min<size_t>(fault.bytes.size(), field->width));
      }
    }
    // Later pieces are written over earlier ones; a piece past the end makes the file longer.
    plan->fileSize = std::max(plan->fileSize, chunk.offset + chunk.bytes.size());
    plan->chunks.push_back(std::move(chunk));
  }
  return true;
}

}  // namespace wzfwriter
