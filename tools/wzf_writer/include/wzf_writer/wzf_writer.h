// A test-side writer of WZF recording files: stored picture groups, each behind a 160-byte
// prefix and padded to L x 2048 bytes, the record area (80-byte header, 80-byte records), the
// frame index area (28-byte header, 28-byte entries) and the 2048-byte trailer that locates
// both, all multi-byte fields big-endian. Frame index entries may share one stored group, so a
// recording of hours stays a few megabytes; placements beyond 2 GiB and across 4 GiB are
// written as sparse files. Faults change any field, any byte or the file's length after the
// layout is made, so the layout itself stays that of the good file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wzfwriter {

constexpr uint64_t kUnit = 2048;           // stored groups are whole units of this size
constexpr uint64_t kGroupPrefix = 160;     // bytes in front of each stored group
constexpr uint64_t kTrailerSize = 2048;
constexpr uint64_t kRecordSize = 80;       // the record area's header has this size too
constexpr uint64_t kFrameEntrySize = 28;   // the frame index area's header has this size too
constexpr uint64_t k2GiB = 0x80000000ull;
constexpr uint64_t k4GiB = 0x100000000ull;

// The trailer's video standard word: 0 is NTSC (increments in 1/60 s), any other PAL (1/50 s).
constexpr uint32_t kNtsc = 0;
constexpr uint32_t kPal = 1;

// One frame index entry: which stored group it names, its base time and its eight picture
// increments in fields.
struct WzfFrame {
  uint32_t group = 0;  // index into WzfRecording::groups
  uint32_t baseTime = 0;
  std::array<uint16_t, 8> increments{};
};

struct WzfRecord {
  uint32_t startTime = 0;
  uint32_t endTime = 0;
  uint32_t pictureRate = 29970000;  // pictures per second x 1,000,000
  uint16_t daylight = 0;            // bits 7 to 14 become the pictures' daylight byte
  std::vector<WzfFrame> frames;
};

// Where things go in the file. Stored groups follow one another from `groupsAt` (each start
// rounded up to `groupAlignment`), except those given an offset of their own; the record area
// and the frame index area follow the last group unless placed; the trailer ends the file.
struct WzfLayout {
  uint64_t groupsAt = 0;
  uint64_t groupAlignment = 1;
  std::map<uint32_t, uint64_t> groupOffsets;  // stored group -> offset O of its prefix
  std::optional<uint64_t> recordAreaAt;
  std::optional<uint64_t> frameIndexAt;       // default: right after the record area
  std::optional<uint64_t> trailerAt;          // default: after everything else; a hole before it otherwise
  uint8_t padByte = 0;                        // fills each group up to L x 2048 bytes
  // Fields and headers that readers do not interpret get a deterministic nonzero pattern
  // (true) or zeros (false).
  bool fillUninterpreted = true;
};

struct WzfRecording {
  uint32_t standard = kNtsc;
  std::vector<std::vector<uint8_t>> groups;  // stored groups, any bytes
  std::vector<WzfRecord> records;
  std::string signature = "WZF";      // bytes 0 to 2 of the trailer
  std::string tailSignature = "WZF";  // bytes 2044 to 2046
  WzfLayout layout;
};

// A field of the written file: where it lies and how wide it is.
struct WzfField {
  uint64_t offset = 0;
  uint32_t width = 0;
};

// The file as it will be written: its size and its pieces, later pieces over earlier ones
// (the rest is a hole of zeros).
struct WzfPlan {
  struct Chunk {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
  };
  uint64_t fileSize = 0;
  std::vector<Chunk> chunks;
  std::vector<uint64_t> groupOffsets;  // O of each stored group
  std::vector<uint8_t> groupUnits;     // L of each stored group
  uint64_t recordAreaAt = 0;
  uint64_t frameIndexAt = 0;
  uint64_t trailerAt = 0;
  uint32_t recordCount = 0;
  uint32_t frameCount = 0;

  // A field by name: "trailer.signature", "trailer.standard", "trailer.frame_index_offset",
  // "trailer.record_area_offset", "trailer.record_count", "trailer.tail_signature" and the
  // uninterpreted "trailer.byte3", "trailer.word4", "trailer.word8", "trailer.word2028",
  // "trailer.word2040"; "record_area.header", "frame_index.header"; "record[r].start", ".end",
  // ".rate", ".cleared" (bytes 12 to 15), ".daylight", ".frame_count"; "frame[k].units",
  // ".offset", ".base_time", ".increment[i]"; "group[g].prefix", "group[g].first_byte",
  // "group[g].data". Empty for an unknown name.
  std::optional<WzfField> Field(const std::string& name) const;
  // The offset of a field; throws std::out_of_range for an unknown name.
  uint64_t FieldOffset(const std::string& name) const;
  // The bytes at [offset, offset + size) as they will be written (holes read as zeros).
  std::vector<uint8_t> BytesAt(uint64_t offset, uint64_t size) const;
};

// Faults applied to a plan, in order.
struct WzfFault {
  enum class Kind { kSetField, kSetFieldBytes, kSetBytes, kCut };
  Kind kind = Kind::kSetField;
  std::string field;
  uint64_t value = 0;
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;

  // The named field gets `value`, big-endian in the field's width (cut to it).
  static WzfFault SetField(const std::string& name, uint64_t value);
  // The named field's first bytes get `bytes` (e.g. a signature "WZX").
  static WzfFault SetFieldBytes(const std::string& name, const std::string& bytes);
  // Bytes at an absolute offset (in a hole too: it then gets a piece of its own).
  static WzfFault SetBytes(uint64_t offset, std::vector<uint8_t> bytes);
  // The file ends at `length`; pieces beyond are cut off.
  static WzfFault CutAt(uint64_t length);
};

// The names of the interpreted fields of a plan, in file order (trailer last).
std::vector<std::string> FieldNames(const WzfPlan& plan);

// Lays the recording out. Empty, with `error` set, when it cannot be written as given: a group
// index out of range, a group longer than 255 units, a group or area offset that does not fit
// the file's 32-bit fields, or pieces that overlap.
std::optional<WzfPlan> PlanWzf(const WzfRecording& recording, std::string* error);

// Applies the faults; false with `error` set for an unknown field name.
bool ApplyFaults(WzfPlan* plan, const std::vector<WzfFault>& faults, std::string* error);

// Writes the plan: the file is sized first and only the pieces are written, so the holes take
// no disk space. False with `error` set on a system failure.
bool WriteWzfFile(const std::string& path, const WzfPlan& plan, std::string* error);

// The whole file in memory (for small plans; empty when the file would exceed `limit`).
std::vector<uint8_t> WzfBytes(const WzfPlan& plan, uint64_t limit = 256ull << 20);

// A recording with pictures at a steady pace: `groupCount` groups of `picturesPerGroup`
// pictures, picture n lying `fieldsPerPicture` x n fields after the first picture, which lies
// `firstFields` after `startTime`'s second. The groups are split evenly into `records` records,
// each with the rate and daylight field of its position in the lists (cycled), and start and
// end times of its first and last pictures' seconds. Frame entries cycle through the stored
// groups given, or through `distinctGroups` filler groups of `groupSize` bytes.
struct SteadyRecordingOptions {
  uint32_t standard = kNtsc;
  uint32_t startTime = 1000000;
  uint32_t groupCount = 8;
  int picturesPerGroup = 4;
  uint16_t fieldsPerPicture = 2;
  uint16_t firstFields = 2;
  int records = 1;
  std::vector<uint32_t> rates = {29970000};
  std::vector<uint16_t> daylight = {0};
  std::vector<std::vector<uint8_t>> groups;
  int distinctGroups = 4;
  size_t groupSize = 3000;
};
WzfRecording MakeSteadyRecording(const SteadyRecordingOptions& options);

// Placements for large-file tests: every group and both areas beyond 2 GiB; or, in addition,
// the last stored group's prefix in the last 160 bytes before 4 GiB, so that its group and
// the trailer lie past 4 GiB.
void PlaceBeyond2GiB(WzfRecording* recording);
void PlaceAcross4GiB(WzfRecording* recording);

}  // namespace wzfwriter
