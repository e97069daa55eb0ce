#include "jpeg/http_receiver/stream/jpeg_end_finder.h"

#include <cstring>

namespace {

constexpr BYTE kMarkerByte = 0xFF;
constexpr BYTE kStartOfImage = 0xD8;
constexpr BYTE kEndOfImage = 0xD9;
constexpr BYTE kStartOfScan = 0xDA;
constexpr BYTE kTemporary = 0x01;

bool IsRestart(BYTE code) { return code >= 0xD0 && code <= 0xD7; }

// Markers without a length field (T.81 table B.1): SOI, EOI, RSTn and TEM.
bool StandsAlone(BYTE code) { return IsRestart(code) || code == kTemporary; }

}  // namespace

void CJpegEndFinder::Reset() {
  m_where = Where::kStart;
  m_position = 0;
  m_end = 0;
  m_result = Result::kMore;
}

CJpegEndFinder::Result CJpegEndFinder::Walk(const BYTE* picture, DWORD length) {
  bool moved = true;
  while (m_result == Result::kMore && moved) {
    moved = m_where == Where::kEntropy ? WalkEntropy(picture, length) : WalkMarker(picture, length);
  }
  return m_result;
}

// One marker (with its segment) at m_position; false when the marker or its length field is
// still on the way.
bool CJpegEndFinder::WalkMarker(const BYTE* picture, DWORD length) {
  if (m_where == Where::kStart) {
    if (length < 2) return false;
    m_result = picture[0] == kMarkerByte && picture[1] == kStartOfImage ? Result::kMore : Result::kLost;
    m_position = 2;
    m_where = Where::kMarker;
    return true;
  }
  DWORD at = m_position;
  if (at >= length) return false;
  if (picture[at] != kMarkerByte) {
    m_result = Result::kLost;
    return true;
  }
  while (at + 1 < length && picture[at + 1] == kMarkerByte) ++at;  // fill bytes before a marker
  m_position = at;
  if (at + 1 >= length) return false;
  const BYTE code = picture[at + 1];
  if (code == kEndOfImage) {
    m_end = at + 2;
    m_result = Result::kEnd;
  } else if (code == 0x00 || code == kStartOfImage) {
    m_result = Result::kLost;
  } else if (StandsAlone(code)) {
    m_position = at + 2;
  } else {
    if (at + 3 >= length) return false;
    const DWORD segment = (static_cast<DWORD>(picture[at + 2]) << 8) | picture[at + 3];
    if (segment < 2) {
      m_result = Result::kLost;
      return true;
    }
    m_position = at + 2 + segment;  // the segment is stepped over, whatever it holds
    if (code == kStartOfScan) m_where = Where::kEntropy;
  }
  return true;
}

// Entropy-coded data up to the marker that ends it (then back to kMarker: true), or up to the
// bytes so far (false).
bool CJpegEndFinder::WalkEntropy(const BYTE* picture, DWORD length) {
  while (m_position < length) {
    const void* hit = std::memchr(picture + m_position, kMarkerByte, length - m_position);
    if (hit == nullptr) {
      m_position = length;
      return false;
    }
    const DWORD at = static_cast<DWORD>(static_cast<const BYTE*>(hit) - picture);
    m_position = at;
    if (at + 1 >= length) return false;
    const BYTE code = picture[at + 1];
    if (code == 0x00 || IsRestart(code)) {
      m_position = at + 2;
    } else if (code != kMarkerByte) {
      m_where = Where::kMarker;
      return true;
    } else {
      m_position = at + 1;  // a fill byte in front of a marker
    }
  }
  return false;
}
