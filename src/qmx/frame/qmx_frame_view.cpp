#include "qmx/frame/qmx_frame_view.h"

#include <cstring>

#include "common/byte_order.h"

bool QmxFrameView::Parse(const BYTE* data, DWORD sampleLength) {
  m_data = nullptr;
  m_totalLength = 0;
  m_text[0] = '\0';
  if (!data || sampleLength < kQmxFrameHeaderBytes || data[0] != kQmxFrameTag) return false;
  const DWORD totalLength = ReadBigEndian32(data + kQmxFrameTotalLengthOffset);
  if (totalLength > sampleLength || totalLength < QmxFrameHeaderAreaBytes(data[kQmxFramePictureCountOffset]))
    return false;
  m_data = data;
  m_totalLength = totalLength;
  std::memcpy(m_text, data + kQmxFrameTextOffset, kQmxFrameTextBytes);
  m_text[kQmxFrameTextBytes] = '\0';
  return true;
}

ULONGLONG QmxFrameView::FrameNumber() const { return ReadBigEndian64(m_data + kQmxFrameNumberOffset); }

DWORD QmxFrameView::PictureRate() const { return ReadBigEndian32(m_data + kQmxFramePictureRateOffset); }

QmxPictureEntry QmxFrameView::Entry(int index) const {
  if (!m_data || index < 0 || index >= PictureCount()) return QmxPictureEntry{};
  const BYTE* entry = m_data + kQmxFrameHeaderBytes + kQmxFrameEntryBytes * static_cast<DWORD>(index);
  return QmxPictureEntry{ReadBigEndian32(entry), entry[4], entry[5], ReadBigEndian16(entry + 6)};
}
