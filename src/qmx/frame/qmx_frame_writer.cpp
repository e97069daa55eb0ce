#include "qmx/frame/qmx_frame_writer.h"

#include <cstdlib>
#include <cstring>

#include "common/byte_order.h"

DWORD WriteQmxFrameHeader(const QmxFrameFields& fields, const QmxPictureEntry* entries, int pictureCount,
                          DWORD dataLength, BYTE* out, DWORD capacity) {
  if (!out || pictureCount < 0 || pictureCount > 255 || (pictureCount > 0 && !entries)) return 0;
  const DWORD headerArea = QmxFrameHeaderAreaBytes(pictureCount);
  if (headerArea > capacity || dataLength > 0xFFFFFFFFu - headerArea) return 0;
  std::memset(out, 0, headerArea);
  out[0] = kQmxFrameTag;
  out[kQmxFramePictureCountOffset] = static_cast<BYTE>(pictureCount);
  out[kQmxFrameFlagsOffset] = fields.flags;
  out[kQmxFrameCodingOffset] = fields.coding;
  WriteBigEndian32(out + kQmxFrameTotalLengthOffset, headerArea + dataLength);
  WriteBigEndian64(out + kQmxFrameNumberOffset, fields.frameNumber);
  WriteBigEndian32(out + kQmxFramePictureRateOffset, fields.pictureRate);
  CopyQmxFrameText(out + kQmxFrameTextOffset, fields.text);
  for (int i = 0; i < pictureCount; ++i) {
    BYTE* entry = out + kQmxFrameHeaderBytes + kQmxFrameEntryBytes * i;
    WriteBigEndian32(entry, entries[i].time);
    entry[4] = entries[i].number;
    entry[5] = entries[i].flags;
    WriteBigEndian16(entry + 6, entries[i].unit);
  }
  return headerArea;
}

DWORD WriteQmxFrame(const QmxFrameFields& fields, const QmxPictureEntry* entries, int pictureCount, const BYTE* data,
                    DWORD dataLength, BYTE* out, DWORD capacity) {
  if (dataLength > 0 && !data) return 0;
  const DWORD headerArea = WriteQmxFrameHeader(fields, entries, pictureCount, dataLength, out, capacity);
  if (!headerArea || dataLength > capacity - headerArea) return 0;
  if (dataLength) std::memcpy(out + headerArea, data, dataLength);
  return headerArea + dataLength;
}

void CopyQmxFrameText(BYTE* field, const char* text) {
  std::memset(field, 0, kQmxFrameTextBytes);
  if (!text) return;
  const size_t length = std::strlen(text);
  const size_t kept = kQmxFrameTextBytes - 1;
  const char* from = length >= kept ? text + (length - kept) : text;
  std::memcpy(field, from, length >= kept ? kept : length);
}

BYTE ComposeQmxFrameFlags(bool singleStep, bool reverse, double speed, bool boundaryGroup) {
  // Speeds are small numbers; anything else (and NaN) counts as a fast speed.
  const long truncated = speed > -1e6 && speed < 1e6 ? static_cast<long>(speed) : 1000000;
  const long magnitude = truncated == 0 ? 1 : std::labs(truncated);
  BYTE flags = magnitude != 1 ? 0x01 : 0x00;
  if (singleStep) return flags | kQmxPlayStep;
  if (!reverse) {
    flags |= truncated == 1 ? kQmxPlayForward : kQmxPlayForwardFast;
  } else {
    flags |= magnitude == 1 ? kQmxPlayReverse : kQmxPlayReverseFast;
  }
  return boundaryGroup ? flags | kQmxFrameBoundary : flags;
}
