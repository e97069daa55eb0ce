#include "jpeg/adapters/raw_data/raw_data_frame.h"

namespace {

DWORD ReadBig32(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

WORD ReadBig16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

bool StreamKindMatches(LONG mode, WORD kind) {
  switch (mode) {
    case 0:
      return kind == 0;
    case 1:
      return kind == 1;
    case 3:
      return kind == 3 || kind == 4;
    default:
      return false;
  }
}

// 0 when the variant is allowed, else the notification code.
WPARAM VariantNotice(LONG mode, WORD variant) {
  const bool reserved = variant >= 0xFF01 && variant <= 0xFF03;
  switch (mode) {
    case 0:
      return variant != 0 ? 3 : 0;
    case 1:
      if (reserved) return 5;
      return variant != 1 && variant != 2 ? 3 : 0;
    case 3:
      if (reserved) return 5;
      return variant < 1 || variant > 3 ? 3 : 0;
    default:
      return 0;
  }
}

// Every tag head and tag must lie inside the header; a length below 4 ends the list.
bool TagListFits(const BYTE* list, DWORD length) {
  DWORD walked = 0;
  while (walked < length) {
    if (length - walked < 4) return false;
    const WORD tagLength = ReadBig16(list + walked + 2);
    if (tagLength < 4) return true;
    if (tagLength > length - walked) return false;
    walked += tagLength;
  }
  return true;
}

void ReadTag(const BYTE* tag, WORD type, WORD length, LONG mode, RawFrameParse& parse) {
  const BYTE* value = tag + 4;
  if (type == kRawTagFrameTime && length >= 12) {
    parse.info.time = ReadBig32(value);
    parse.info.zoneSign = value[4];
    parse.info.zoneHours = value[5];
    parse.info.zoneMinutes = value[6];
    parse.info.summerTime = value[7];
  } else if (type == kRawTagHundredths && length >= 6) {
    parse.info.hundredths = ReadBig16(value);
  } else if (type == kRawTagStreamKind && length >= 6) {
    const WORD kind = ReadBig16(value);
    if (!StreamKindMatches(mode, kind)) parse.notices.push_back(1);
    if (kind == 4) parse.streamKindFour = TRUE;
  } else if (type == kRawTagStreamVariant && length >= 6) {
    const WPARAM notice = VariantNotice(mode, ReadBig16(value));
    if (notice != 0) parse.notices.push_back(notice);
  }
}

void ReadTags(const BYTE* list, DWORD length, LONG mode, RawFrameParse& parse) {
  DWORD walked = 0;
  while (walked < length) {
    const WORD type = ReadBig16(list + walked);
    const WORD tagLength = ReadBig16(list + walked + 2);
    if (tagLength < 4) break;
    ReadTag(list + walked, type, tagLength, mode, parse);
    walked += tagLength;
  }
}

}  // namespace

RawFrameParse ParseRawFrame(const BYTE* frame, DWORD size, LONG streamMode) {
  RawFrameParse parse;
  if (frame == nullptr || size < kRawFrameFixedHeader || ReadBig32(frame) != size) {
    parse.notices.push_back(2);
    return parse;
  }
  const DWORD total = size;
  const DWORD header = ReadBig32(frame + 4);
  if (header < kRawFrameFixedHeader || header > total || total - header > kRawFrameMaxData) {
    parse.notices.push_back(4);
    return parse;
  }
  const BYTE* list = frame + kRawFrameFixedHeader;
  const DWORD listLength = header - kRawFrameFixedHeader;
  if (!TagListFits(list, listLength)) {
    parse.refusal = "RawDataReceiver: a tag runs past the RawFrame header; frame dropped\n";
    return parse;
  }
  ReadTags(list, listLength, streamMode, parse);
  parse.accepted = TRUE;
  parse.dataOffset = header;
  parse.dataLength = total - header;
  return parse;
}

RawFrameInfo RawFrameInfoDelay::Next(const RawFrameInfo& info, BOOL armed, LONG delay) {
  if (!armed || delay == 0) return info;
  m_pending.push_back(info);
  RawFrameInfo current;  // the initial value while fewer than `delay` frames are held
  while (m_pending.size() >= static_cast<size_t>(delay)) {
    current = m_pending.front();
    m_pending.pop_front();
  }
  return current;
}
