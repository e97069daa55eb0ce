#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "jpeg/codec/jpeg_memory_source.h"

namespace {

constexpr char kBoundaryText[] = "--myboundary";
constexpr DWORD kBoundaryLength = sizeof(kBoundaryText) - 1;
constexpr BYTE kMarkerStart = 0xFF;
constexpr BYTE kSoiByte = 0xD8;
constexpr BYTE kCommentByte = 0xFE;

// The devices' own frame heads start with 0xFF and a kind byte; met where a JPEG part should
// begin they mean the channel streams another codec: MPEG-4 (1), or H.264 in the stream format
// of one recorder family (3) or the other (2).
LONG CodecFlagOf(BYTE kind) {
  switch (kind) {
    case 0x01: case 0x0B: return 1;
    case 0x08: case 0x0C: return 3;
    case 0x04: return 2;
    default: return 0;
  }
}

BOOL IsCommentMarker(const BYTE* p) { return p[0] == kMarkerStart && p[1] == kCommentByte; }

constexpr std::string_view kContentLengthName = "content-length:";

bool IsContentLength(const char* line, const char* end) {
  return static_cast<size_t>(end - line) >= kContentLengthName.size() &&
         strncasecmp(line, kContentLengthName.data(), kContentLengthName.size()) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A header value of digits between optional blanks (RFC 9110 section 8.6), no larger than a
// picture can be; FALSE for anything else.
BOOL ParseLength(const char* from, const char* to, DWORD* value) {
  while (from < to && IsBlank(*from)) ++from;
  while (to > from && IsBlank(to[-1])) --to;
  if (from == to) return FALSE;
  DWORD number = 0;
  for (; from < to; ++from) {
    if (*from < '0' || *from > '9') return FALSE;
    number = number * 10 + static_cast<DWORD>(*from - '0');
    if (number > CJpegStreamAnalyze::kPictureBufferBytes) return FALSE;
  }
  *value = number;
  return TRUE;
}

}  // namespace

// RFC 2046 section 5.1.1: the line break in front of a boundary belongs to the boundary, not to
// the part before it, so a part ends before its "\r\n" (or a lone "\n" from lax senders).
DWORD CJpegStreamAnalyze::BodyEnd(DWORD from, DWORD boundary, BOOL beforeBoundary) const {
  if (!beforeBoundary) return boundary;
  if (boundary - from >= 2 && m_data[boundary - 2] == '\r' && m_data[boundary - 1] == '\n') return boundary - 2;
  if (boundary - from >= 1 && m_data[boundary - 1] == '\n') return boundary - 1;
  return boundary;
}

CJpegStreamAnalyze::CJpegStreamAnalyze() {
  // Zero-filled pages from the system: a page holds memory only once a picture reaches it.
  m_picture = static_cast<BYTE*>(std::calloc(kPictureBufferBytes, 1));
  if (m_picture == nullptr) OutputDebugStringA("CJpegStreamAnalyze_New_catch\n");
  // Tags 14, 15 and 24 are announced once at the first header even when a device never sends
  // them, so that a host learns they are absent; 32 is announced only after it was seen.
  m_blobs[0].pending = m_blobs[1].pending = m_blobs[2].pending = TRUE;
}

CJpegStreamAnalyze::~CJpegStreamAnalyze() {
  std::free(m_picture);
  for (BlobTag& blob : m_blobs) {
    delete[] blob.copy;
    blob = BlobTag{};
  }
}

void CJpegStreamAnalyze::SetInput(const BYTE* data, DWORD length, BOOL searchStartOfImage) {
  m_data = data;
  m_dataLength = data == nullptr ? 0 : length;
  m_searchStartOfImage = searchStartOfImage;
  m_state = kBoundary;
  m_position = 0;
  m_continuing = FALSE;
}

// Only a call that stopped inside a picture goes on: the steps before it (boundary, part
// headers, start-of-image marker) cover the first bytes of a part and are cheap to repeat.
BOOL CJpegStreamAnalyze::ContinueInput(const BYTE* data, DWORD length) {
  const BOOL insidePicture = m_state == kCommentSegment || m_state == kPictureBody;
  if (m_outcome != Outcome::kNeedMore || !insidePicture || data == nullptr || length < m_dataLength) {
    SetInput(data, length, m_searchStartOfImage);
    return FALSE;
  }
  m_data = data;
  m_dataLength = length;
  m_continuing = TRUE;
  return TRUE;
}

LONG CJpegStreamAnalyze::StreamMode() const { return m_owner == nullptr ? 1 : m_owner->AnalyzerStreamMode(); }

BOOL CJpegStreamAnalyze::IsBlobCarried(int index) const {
  return index >= 0 && index < 4 && m_blobs[index].carried != 0;
}

BOOL CJpegStreamAnalyze::TakeBlob(int index, BYTE** data, DWORD* length) {
  if (!IsBlobCarried(index) || m_blobs[index].copy == nullptr) return FALSE;
  *data = m_blobs[index].copy;
  *length = m_blobs[index].copyLength;
  m_blobs[index].copy = nullptr;
  m_blobs[index].copyLength = 0;
  m_blobs[index].carried = 0;
  return TRUE;
}

BOOL CJpegStreamAnalyze::FindBoundary(DWORD* position, DWORD end) const {
  DWORD from = *position;
  *position = 0;
  if (m_data == nullptr || from >= end || end > m_dataLength) return FALSE;
  // The boundary must end before `end` - 1 so that at least one byte follows it.
  DWORD span = end - 1 - from;
  if (span < kBoundaryLength) return FALSE;
  const void* hit = memmem(m_data + from, span, kBoundaryText, kBoundaryLength);
  if (hit == nullptr) return FALSE;
  *position = static_cast<DWORD>(static_cast<const BYTE*>(hit) - m_data);
  return TRUE;
}

BOOL CJpegStreamAnalyze::ScanJpegMarkers(DWORD position, DWORD end, DWORD* count) {
  const LONG mode = StreamMode();
  DWORD tries = 0;
  for (; tries < kMarkerSearchBytes; ++tries) {
    const DWORD at = position + tries;
    if (at + 1 >= end) break;
    if (m_data[at] != kMarkerStart) continue;
    const BYTE kind = m_data[at + 1];
    if (kind == kSoiByte) {
      *count = tries;
      return TRUE;
    }
    if (kind == kEndMarker) m_endMarker = kEndMarker;
    const LONG codec = mode == 1 ? 0 : CodecFlagOf(kind);
    if (codec != 0 && m_owner != nullptr) m_owner->AnalyzerSetCodecFlag(codec);
  }
  *count = kMarkerSearchBytes - tries;
  return FALSE;
}

void CJpegStreamAnalyze::AcceptBlobTag(int index, const BYTE* tag, DWORD length, IExtDataSink* sink) {
  BlobTag& blob = m_blobs[index];
  blob.currentLength = 0;
  if (sink == nullptr) return;
  blob.pending = TRUE;
  delete[] blob.copy;
  blob.copy = nullptr;
  blob.copyLength = 0;
  if (length == 0) return;
  blob.copy = new (std::nothrow) BYTE[length];
  if (blob.copy == nullptr) return;
  std::memcpy(blob.copy, tag, length);
  blob.currentLength = length;
  blob.copyLength = length;
  blob.carried = 1;
}

int CJpegStreamAnalyze::ParseHeaderTags(const BYTE* start, const BYTE* end, const BYTE* segmentEnd, BOOL timeTaken,
                                        const BYTE** walkedEnd) {
  const JpegFrameHeader before = m_header;
  IExtDataSink* sink = m_owner == nullptr ? nullptr : m_owner->AnalyzerTagSink();
  const DWORD span = end > start ? static_cast<DWORD>(end - start) : 0;
  const DWORD room = segmentEnd > start ? static_cast<DWORD>(segmentEnd - start) : 0;
  DWORD walked = 0;
  while (walked < span) {
    // A tag head that does not fit, or a tag that runs past the segment, is a broken header:
    // none of this segment's tags are used, and nothing beyond the segment is read.
    if (room < walked + 4) goto refused;
    {
      const BYTE* tag = start + walked;
      const WORD type = ReadBigEndian16(tag);
      const WORD length = ReadBigEndian16(tag + 2);
      if (length == 0) {
        walked += 4;
        break;
      }
      if (length < 4 || length > room - walked) goto refused;
      const int blob = BlobTagIndex(type);
      if (blob >= 0) {
        AcceptBlobTag(blob, tag, length, sink);
      } else {
        ReadHeaderTagValue(type, tag + 4, length - 4u, timeTaken, &m_header);
      }
      walked += length;
    }
  }
  if (walkedEnd != nullptr) *walkedEnd = start + walked;
  return 1;

refused:
  m_header = before;
  if (walkedEnd != nullptr) *walkedEnd = start;
  OutputDebugStringA("CJpegStreamAnalyze: frame header tag longer than its segment, header ignored\n");
  return 0;
}

void CJpegStreamAnalyze::AnnounceBlobTags() {
  IExtDataSink* sink = m_owner == nullptr ? nullptr : m_owner->AnalyzerTagSink();
  const BOOL announce = StreamMode() == 1 || m_header.tag12 == 1;
  for (int i = 0; i < 4; ++i) {
    BlobTag& blob = m_blobs[i];
    if (!blob.pending || blob.currentLength != 0 || !announce) continue;
    if (sink != nullptr) {
      sink->OnDataBlockByTime(nullptr, kBlobTags[i], 0);
      sink->OnDataBlockByCounter(nullptr, kBlobTags[i], 0);
    }
    blob.pending = FALSE;
    blob.currentLength = 0;
  }
}

BOOL CJpegStreamAnalyze::AppendToPicture(const BYTE* bytes, DWORD count) {
  if (count > kPictureBufferBytes - m_pictureLength) return FALSE;
  std::memcpy(m_picture + m_pictureLength, bytes, count);
  m_pictureLength += count;
  return TRUE;
}

// The picture holds the data from its start-of-image marker on, byte for byte, up to the
// position; the body up to `end` joins it once. A picture that already holds bytes beyond
// `end` (the line break and the first bytes of a boundary that was still arriving) is cut back.
BOOL CJpegStreamAnalyze::AppendBodyUpTo(DWORD end) {
  if (end <= m_position) {
    m_pictureLength = end - m_pictureStart;
    return TRUE;
  }
  if (!AppendToPicture(m_data + m_position, end - m_position)) return FALSE;
  m_position = end;
  return TRUE;
}

// The offset where the part's declared Content-Length ends it, read from the part's header
// lines between the boundary and the picture's marker; 0 when the part declares none (or
// declares a length that could not hold a picture starting at the marker).
DWORD CJpegStreamAnalyze::DeclaredPartEnd(DWORD headers, DWORD marker) const {
  const char* text = reinterpret_cast<const char*>(m_data);
  const char* end = text + marker;
  // The rest of the boundary's own line comes first.
  const char* line = static_cast<const char*>(std::memchr(text + headers, '\n', marker - headers));
  DWORD length = 0;
  BOOL declared = FALSE;
  while (line != nullptr && ++line < end) {
    const char* next = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    if (next == nullptr) break;
    const char* lineEnd = next > line && next[-1] == '\r' ? next - 1 : next;
    if (lineEnd == line) {  // the blank line: the part's body starts behind it
      const ULONGLONG bodyEnd = static_cast<ULONGLONG>(next + 1 - text) + length;
      return declared && bodyEnd > static_cast<ULONGLONG>(marker) + 2 ? static_cast<DWORD>(bodyEnd) : 0;
    }
    if (IsContentLength(line, lineEnd)) declared = ParseLength(line + kContentLengthName.size(), lineEnd, &length);
    line = next;
  }
  return 0;
}

// Where the picture's own framing ends it, from its first byte: with a declared length, once
// that many bytes are in and the picture's markers do not run on past them (they end inside,
// or cannot be followed); without one, at its end-of-image marker. `jpegEnd` gets where the
// JPEG data ends: at the marker when the walk found it (a length may count what follows it),
// else at the declared end. FALSE while the end is not in, or when the markers contradict the
// length.
BOOL CJpegStreamAnalyze::OwnEnd(DWORD* end, DWORD* jpegEnd) {
  const CJpegEndFinder::Result walk = m_endFinder.Walk(m_picture, m_pictureLength);
  const BOOL marker = walk == CJpegEndFinder::Result::kEnd;
  if (m_declaredEnd != 0) {
    const DWORD declared = m_declaredEnd - m_pictureStart;
    if (m_pictureLength < declared) return FALSE;
    if (walk == CJpegEndFinder::Result::kMore) return FALSE;
    if (marker && m_endFinder.End() > declared) return FALSE;
    *end = declared;
    *jpegEnd = marker ? m_endFinder.End() : declared;
    return TRUE;
  }
  if (!marker) return FALSE;
  *end = m_endFinder.End();
  *jpegEnd = *end;
  return TRUE;
}

// A live picture whose part began at a boundary is complete before the boundary behind it
// arrives, at its own end; otherwise the boundary ends it.
BOOL CJpegStreamAnalyze::CompleteBeforeBoundary() {
  DWORD end = 0;
  DWORD jpegEnd = 0;
  if (!m_boundaryAtPosition || !OwnEnd(&end, &jpegEnd)) return FALSE;
  m_pictureLength = end;
  return TRUE;
}

// A playback picture takes the answer's bytes to its end, the line break that closes its part
// included. While the answer is still arriving it is complete once its own end is in and a
// byte behind it that cannot begin that line break, or the whole line break: it leaves as the
// device wrote it, without waiting for the connection's close that ends the answer of a device
// that keeps the connection. Without an end of its own it ends with the answer.
BOOL CJpegStreamAnalyze::PlaybackPictureComplete() {
  if (!m_answerGoesOn) return TRUE;
  DWORD end = 0;
  DWORD jpegEnd = 0;
  if (!OwnEnd(&end, &jpegEnd)) return FALSE;
  const DWORD behind = m_pictureStart + jpegEnd;
  if (behind >= m_dataLength) return FALSE;
  return m_data[behind] != '\r' || behind + 1 < m_dataLength;
}

void CJpegStreamAnalyze::ResetAll(Outcome outcome) {
  m_position = 0;
  m_dataLength = 0;
  m_pictureLength = 0;
  m_state = kBoundary;
  m_outcome = outcome;
}

CJpegStreamAnalyze::Step CJpegStreamAnalyze::BoundaryStep(int* result) {
  DWORD at = m_position;
  const BOOL atEnd = m_position >= m_dataLength;
  m_boundaryAtPosition = FindBoundary(&at, m_dataLength);
  if (m_boundaryAtPosition) {
    m_position = at;
  } else {
    // A body without a boundary is taken as a picture that starts at its first marker.
    if (m_dataLength >= kPictureBufferBytes) *result = 0;
    if (atEnd) m_dataLength = 0;
    m_position = 0;
  }
  m_pictureLength = 0;
  m_state = kStartOfImage;
  return Step::kContinue;
}

CJpegStreamAnalyze::Step CJpegStreamAnalyze::StartOfImageStep(int* result) {
  if (!m_searchStartOfImage) {
    *result = 0;
    return Step::kEnd;
  }
  const DWORD from = m_position + (m_boundaryAtPosition ? kBoundaryLength : 0);
  DWORD count = 0;
  if (!ScanJpegMarkers(from, m_dataLength, &count)) {
    if (count == 0) return SkipPartWithoutPicture(result);
    m_state = kStartOfImage;
    *result = 0;
    return Step::kEnd;
  }
  m_position = from + count;
  if (Available() < 4) {  // the marker and whatever follows it are still on the way
    *result = 0;
    return Step::kEnd;
  }
  m_pictureStart = m_position;
  m_declaredEnd = m_boundaryAtPosition ? DeclaredPartEnd(from, m_position) : 0;
  m_endFinder.Reset();
  AppendToPicture(m_data + m_position, 2);
  m_position += 2;
  m_tagBlockOffset = 0;
  m_tagBlockLength = 0;
  if (IsCommentMarker(m_data + m_position)) {
    AppendToPicture(m_data + m_position, 2);
    m_position += 2;
    m_header = JpegFrameHeader{};
    m_header.tag12 = 1;
    m_state = kCommentSegment;
    m_atSegmentLength = TRUE;
  } else {
    EnterBody();
  }
  return Step::kContinue;
}

void CJpegStreamAnalyze::EnterBody() {
  m_state = kPictureBody;
  m_bodyStart = m_position;
  m_boundarySearch = m_position;
}

// A part without a picture (a device's error text, junk on the line) is skipped to the next
// boundary already received, so that the pictures behind it survive; without one, nothing of
// the data is worth keeping.
CJpegStreamAnalyze::Step CJpegStreamAnalyze::SkipPartWithoutPicture(int* result) {
  DWORD next = m_position + 1;
  if (m_boundaryAtPosition && FindBoundary(&next, m_dataLength)) {
    m_position = next;
    m_state = kBoundary;
    return Step::kContinue;
  }
  ResetAll(Outcome::kDropped);
  m_state = kStartOfImage;
  *result = 0;
  return Step::kEnd;
}

CJpegStreamAnalyze::Step CJpegStreamAnalyze::CommentSegmentStep(int* result) {
  if (Available() < 2) {
    *result = 0;
    return Step::kEnd;
  }
  if (!m_atSegmentLength) {  // behind a segment: the next one of the header, or the body
    if (IsCommentMarker(m_data + m_position)) {
      AppendToPicture(m_data + m_position, 2);
      m_position += 2;
      m_atSegmentLength = TRUE;
    } else {
      AnnounceBlobTags();
      EnterBody();
    }
    return Step::kContinue;
  }
  const DWORD length = ReadBigEndian16(m_data + m_position);
  if (length < 2) {  // not a segment length: leave the bytes to the decoder as they are
    EnterBody();
    return Step::kContinue;
  }
  if (length > Available()) {
    *result = 0;
    return Step::kEnd;
  }
  const BOOL timeTaken = m_header.seconds != 0;
  const BYTE* tags = m_data + m_position + 2;
  const BYTE* segmentEnd = m_data + m_position + length;
  const DWORD walk = length >= 4 ? length - 4 : 0;  // the segment's last two bytes start no tag
  const BYTE* walkedEnd = tags;
  if (ParseHeaderTags(tags, tags + walk, segmentEnd, timeTaken, &walkedEnd) == 1 &&
      m_header.seconds > kFrameHeaderMinimumSeconds && m_owner != nullptr) {
    m_owner->AnalyzerSetCurrentHeader(m_header);
  }
  // The block handed to the host: the walked span, or the tags read when they fill the segment.
  const DWORD block = std::max<DWORD>(walk, static_cast<DWORD>(walkedEnd - tags));
  if (m_tagBlockLength == 0 && block != 0) {
    m_tagBlockOffset = m_pictureLength + 2;
    m_tagBlockLength = block;
  }
  if (!AppendToPicture(m_data + m_position, length)) {
    ResetAll(Outcome::kDropped);
    *result = 0;
    return Step::kEnd;
  }
  m_position += length;
  m_atSegmentLength = FALSE;
  return Step::kContinue;
}

// Live mode: the body ends at the next boundary, found by a search that goes on from where the
// last call left it, or before it when the picture is complete already. The other picture
// modes end it at the data end, once the picture is complete.
CJpegStreamAnalyze::Step CJpegStreamAnalyze::PictureBodyStep(int* result) {
  const LONG mode = StreamMode();
  if (mode != 1 && mode != 2 && mode != 5 && mode != 8) {
    ResetAll(Outcome::kDropped);
    *result = 0;
    return Step::kEnd;
  }
  DWORD boundary = std::max(m_boundarySearch, m_bodyStart);
  const BOOL atBoundary = mode == 1 && FindBoundary(&boundary, m_dataLength);
  if (!AppendBodyUpTo(atBoundary ? BodyEnd(m_bodyStart, boundary, TRUE) : m_dataLength)) {
    ResetAll(Outcome::kDropped);  // larger than any picture a device sends
    *result = 0;
    return Step::kEnd;
  }
  if (atBoundary) m_position = boundary;
  if (mode != 1 && !PlaybackPictureComplete()) {
    *result = 0;
    return Step::kEnd;
  }
  if (mode == 1 && !atBoundary) {
    // Starts closer to the data end than the boundary's length could not be judged yet.
    if (m_dataLength > kBoundaryLength) m_boundarySearch = std::max(m_boundarySearch, m_dataLength - kBoundaryLength);
    if (!CompleteBeforeBoundary()) {
      *result = 0;
      return Step::kEnd;
    }
    m_position = m_pictureStart + m_pictureLength;
    m_endedBeforeBoundary = TRUE;
  }
  m_outcome = *result == 1 ? Outcome::kPicture : Outcome::kDropped;
  return Step::kEnd;
}

int CJpegStreamAnalyze::AnalyzeHttpSession() {
  // A call that goes on inside a picture keeps what its header's tags showed so far.
  if (!m_continuing) {
    for (BlobTag& blob : m_blobs) blob.currentLength = 0;
  }
  m_outcome = Outcome::kNeedMore;
  if (!m_continuing) m_endMarker = 0;  // met in front of the picture, before a call went on
  m_endedBeforeBoundary = FALSE;
  if (m_picture == nullptr) {
    OutputDebugStringA("CJpegStreamAnalyze::AnalyzeHttpSession_ImageBufferNULLException\n");
    m_outcome = Outcome::kDropped;
    return 0;
  }
  int result = 1;
  try {
    Step step = Step::kContinue;
    while (step == Step::kContinue) {
      switch (m_state) {
        case kBoundary: step = BoundaryStep(&result); break;
        case kStartOfImage: step = StartOfImageStep(&result); break;
        case kCommentSegment: step = CommentSegmentStep(&result); break;
        case kPictureBody: step = PictureBodyStep(&result); break;
      }
    }
  } catch (...) {
    OutputDebugStringA("Exception in AnalyzeHttpSession");
    ResetAll(Outcome::kDropped);
  }
  if (m_outcome != Outcome::kPicture) result = 0;
  return result;
}

int ProbeJpegSize(const BYTE* data, DWORD length, LONG* width, LONG* height) {
  if (data == nullptr || width == nullptr || height == nullptr || length == 0) return 0;
  return JpegReadHeaderSize(data, length, width, height) ? 1 : 0;
}
