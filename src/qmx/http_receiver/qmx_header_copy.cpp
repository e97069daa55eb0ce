#include "qmx/http_receiver/qmx_header_copy.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/byte_order.h"
#include "common/text_copy.h"

void QmxHeaderCopy::TakeDelivered(const BYTE* frame, DWORD length) {
  const DWORD previous = FirstPictureTime();
  const DWORD copied = length < kQmxHeaderCopyBytes ? length : kQmxHeaderCopyBytes;
  std::memcpy(bytes, frame, copied);
  std::memset(bytes + copied, 0, kQmxHeaderCopyBytes - copied);
  if (FirstPictureTime() <= kQmxNoPictureTime) SetFirstPictureTime(previous);
  bytes[kQmxFirstPictureFlagsOffset] = (bytes[kQmxFirstPictureFlagsOffset] & 0x80) != 0 ? 1 : 0;
}

void QmxHeaderCopy::TakeReceived(const BYTE* frame) { std::memcpy(bytes, frame, kQmxHeaderCopyBytes); }

DWORD QmxHeaderCopy::TotalLength() const { return ReadBigEndian32(bytes + kQmxFrameTotalLengthOffset); }

ULONGLONG QmxHeaderCopy::FrameNumber() const { return ReadBigEndian64(bytes + kQmxFrameNumberOffset); }

DWORD QmxHeaderCopy::PictureRate() const { return ReadBigEndian32(bytes + kQmxFramePictureRateOffset); }

DWORD QmxHeaderCopy::FirstPictureTime() const { return ReadBigEndian32(bytes + kQmxFirstPictureTimeOffset); }

void QmxHeaderCopy::SetFirstPictureTime(DWORD seconds) { WriteBigEndian32(bytes + kQmxFirstPictureTimeOffset, seconds); }

WORD QmxHeaderCopy::FirstPictureUnit() const { return ReadBigEndian16(bytes + kQmxFirstPictureUnitOffset); }

DWORD QmxHeaderCopy::FirstPictureWord() const { return ReadBigEndian32(bytes + kQmxFirstPictureNumberOffset); }

void QmxHeaderCopy::CopyText(char* out) const {
  const BYTE* text = bytes + kQmxFrameTextOffset;
  const size_t length = strnlen(reinterpret_cast<const char*>(text), kQmxFrameTextBytes);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

void FormatQmxPictureTime(DWORD seconds, const BYTE* number, char* out) {
  out[0] = '\0';
  if (seconds == 0) return;
  const time_t when = static_cast<time_t>(seconds);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[64];
  const size_t length = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &utc);
  if (number != nullptr) std::snprintf(text + length, sizeof text - length, ":%03d", *number * 10);
  // A picture number above 99 would make four digits: the text is cut at the buffer's end.
  CopyText(out, kQmxPictureTimeTextBytes, text);
}
