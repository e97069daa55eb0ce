#include "rtp/handlers/h264/h264_frame_assembler.h"

#include <cstring>
#include <new>

namespace {

constexpr BYTE kStartCode[3] = {0, 0, 1};

}  // namespace

LONG FindH264StartCode(const BYTE* payload, LONG length) {
  for (LONG at = 2; at < length; ++at) {
    if (payload[at] == 1 && payload[at - 1] == 0 && payload[at - 2] == 0) return at + 1;
  }
  return 0;
}

CH264FrameAssembler::CH264FrameAssembler() : frame_(new (std::nothrow) BYTE[kFrameBytes]) {}

void CH264FrameAssembler::ResetFrame() {
  length_ = 0;
  fragmentOpen_ = false;
  counts_ = NalCounts{};
}

void CH264FrameAssembler::DropFrame(BYTE mark) {
  ResetFrame();
  previousCompleted_ = false;
  errorMark_ = mark;
}

CH264FrameAssembler::Result CH264FrameAssembler::Drop() {
  ResetFrame();
  return Result::kDropped;
}

void CH264FrameAssembler::Restart() {
  ResetFrame();
  previousCompleted_ = false;
}

void CH264FrameAssembler::FrameDone() {
  ResetFrame();
  previousCompleted_ = true;
}

void CH264FrameAssembler::DropCompletedFrame() {
  ResetFrame();
  previousCompleted_ = false;
}

bool CH264FrameAssembler::Append(const BYTE* data, LONG length) {
  if (length < 0 || length > kFrameBytes - length_) return false;
  std::memcpy(frame_.get() + length_, data, static_cast<size_t>(length));
  length_ += length;
  return true;
}

void CH264FrameAssembler::Count(BYTE type) {
  switch (type) {
    case kNalDelimiter: ++counts_.delimiter; break;
    case kNalSps: ++counts_.sps; break;
    case kNalPps: ++counts_.pps; break;
    case kNalSei: ++counts_.sei; break;
    case kNalSliceIdr: ++counts_.idr; break;
    case kNalEndOfSequence: ++counts_.endOfSequence; break;
    case kNalEndOfStream: ++counts_.endOfStream; break;
    default:
      if (type >= 1 && type <= 4) ++counts_.nonIdr;
      break;
  }
}

void CH264FrameAssembler::NoteSliceKind(BYTE type) {
  if (type == kNalSliceIdr) keyFrame_ = 1;
  if (type == kNalSliceNonIdr) keyFrame_ = 0;
}

// Which NAL units may follow which inside one access unit (H.264 7.4.1.2.3): parameter sets
// and a delimiter begin a new frame when the frame already holds what must precede them; a
// picture without the parameter sets it needs, or slices of an IDR and a non-IDR picture
// together, drop the frame.
CH264FrameAssembler::Check CH264FrameAssembler::CheckNalType(BYTE type) const {
  const NalCounts& c = counts_;
  const bool ended = c.endOfSequence != 0 || c.endOfStream != 0;
  switch (type) {
    case 1: case 2: case 3: case 4:
      if (!previousCompleted_) return kDropFrame;
      return c.idr == 0 && !ended ? kAccept : kDropFrame;
    case kNalSliceIdr:
      if (c.nonIdr != 0 || ended || c.sps == 0) return kDropFrame;
      return c.pps != 0 ? kAccept : kDropFrame;
    case kNalSei:
      return c.nonIdr == 0 && !ended ? kAccept : kDropFrame;
    case kNalSps:
      if (c.sps != 0 || c.pps != 0) return kNewFrame;
      return c.sei != 0 || c.nonIdr != 0 || ended ? kNewFrame : kAccept;
    case kNalPps:
      if (c.sei != 0) return kDropFrame;
      return c.nonIdr == 0 && !ended ? kAccept : kDropFrame;
    case kNalDelimiter:
      if (c.delimiter != 0 || c.sps != 0) return kNewFrame;
      return c.pps != 0 || c.nonIdr != 0 || ended ? kNewFrame : kAccept;
    case kNalEndOfSequence: case kNalEndOfStream: case kNalFiller:
      return kAccept;
    default:
      return kDropFrame;
  }
}

// The order check's verdict on a NAL unit that begins: false when the frame was dropped.
bool CH264FrameAssembler::BeginUnit(BYTE type) {
  switch (CheckNalType(type)) {
    case kDropFrame:
      DropFrame(kH264FrameDropped);
      return false;
    case kNewFrame:
      ResetFrame();
      previousCompleted_ = false;
      break;
    case kAccept:
      break;
  }
  return true;
}

CH264FrameAssembler::Result CH264FrameAssembler::Add(const BYTE* payload, LONG length, bool marker,
                                                     bool startCodeInput, IH264SpsListener* sps) {
  if (!Ready()) return Result::kDropped;
  LONG offset = 0;
  if (startCodeInput) {
    offset = FindH264StartCode(payload, length);
    if (offset <= 2) return Drop();
  }
  if (length - offset < 1) return Drop();
  const BYTE type = payload[offset] & 0x1F;
  if (type >= 1 && type <= 23) {
    // With start codes in the payload the unit goes in as it came, its start code included.
    if (startCodeInput) return AddSingle(payload + offset, length - offset, payload, offset, marker, sps);
    return AddSingle(payload, length, kStartCode, sizeof kStartCode, marker, sps);
  }
  if (type == kNalStapA) return AddAggregate(payload + offset, length - offset, marker, sps);
  if (type == kNalFuA) return AddFragment(payload, length, offset, marker);
  // STAP-B, MTAP16, MTAP24 and FU-B belong to the interleaved mode, which is not offered.
  return Drop();
}

// `nal` is the unit from its header byte; `prefix` what goes before it in the frame: our start
// code, or the payload's own bytes up to the unit (which then lie right before it).
CH264FrameAssembler::Result CH264FrameAssembler::AddSingle(const BYTE* nal, LONG length, const BYTE* prefix,
                                                           LONG prefixLength, bool marker, IH264SpsListener* sps) {
  const BYTE type = nal[0] & 0x1F;
  NoteSliceKind(type);
  if (type == kNalSps && sps != nullptr) {
    const bool payloadPrefix = prefix + prefixLength == nal;
    sps->OnSequenceParameterSet(payloadPrefix ? prefix : nal, payloadPrefix ? prefixLength + length : length);
  }
  if (fragmentOpen_) {
    ResetFrame();
    previousCompleted_ = false;
  }
  if (!BeginUnit(type)) return Result::kDropped;
  if (!Append(prefix, prefixLength) || !Append(nal, length)) return Drop();
  Count(type);
  return marker ? Result::kFrameComplete : Result::kKept;
}

// STAP-A (RFC 6184 5.7.1): after the aggregate's header byte, units of a 16-bit size and the
// NAL unit, each handled as a packet of its own; the marker bit belongs to the last.
CH264FrameAssembler::Result CH264FrameAssembler::AddAggregate(const BYTE* payload, LONG length, bool marker,
                                                              IH264SpsListener* sps) {
  Result result = Result::kKept;
  LONG at = 1;
  if (at >= length) return Drop();
  while (at < length) {
    if (length - at < 2) return Drop();
    const LONG size = (payload[at] << 8) | payload[at + 1];
    at += 2;
    if (size == 0 || size > length - at) return Drop();
    const BYTE type = payload[at] & 0x1F;
    if (type < 1 || type > 23) return Drop();
    const bool last = at + size == length;
    result = AddSingle(payload + at, size, kStartCode, sizeof kStartCode, marker && last, sps);
    if (result == Result::kDropped) return result;
    at += size;
  }
  return result;
}

// FU-A (RFC 6184 5.8): the fragments of one NAL unit, its header rebuilt from the FU indicator's
// top three bits and the FU header's type.
CH264FrameAssembler::Result CH264FrameAssembler::AddFragment(const BYTE* payload, LONG length, LONG offset,
                                                             bool marker) {
  if (length - offset < 2) return Drop();
  const BYTE indicator = payload[offset];
  const BYTE header = payload[offset + 1];
  const bool start = (header & 0x80) != 0;
  const bool end = (header & 0x40) != 0;
  const BYTE type = header & 0x1F;
  const BYTE* data = payload + offset + 2;
  const LONG dataLength = length - offset - 2;
  NoteSliceKind(type);
  if (start && end) return Drop();
  if (start) {
    if (fragmentOpen_) ResetFrame();
    if (!BeginUnit(type)) return Result::kDropped;
    const BYTE nalHeader = static_cast<BYTE>((indicator & 0xE0) | type);
    const bool prefixed = offset >= 3 ? Append(payload, offset) : Append(kStartCode, sizeof kStartCode);
    if (!prefixed || !Append(&nalHeader, 1) || !Append(data, dataLength)) return Drop();
    fragmentOpen_ = true;
    Count(type);
    // A whole NAL unit cannot start and close a frame in one fragment.
    return marker ? Drop() : Result::kKept;
  }
  if (!fragmentOpen_ || !Append(data, dataLength)) return Drop();
  if (!end) return marker ? Drop() : Result::kKept;
  fragmentOpen_ = false;
  return marker ? Result::kFrameComplete : Result::kKept;
}
