#include "qmx/wzf_reader/wzf_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/small_services.h"

namespace {

// Trailer fields (big-endian 32-bit words unless said).
constexpr DWORD kTrailerStandard = 2012;  // 0 NTSC (increments in 1/60 s), else PAL (1/50 s)
constexpr DWORD kTrailerFrameIndexAt = 2024;
constexpr DWORD kTrailerRecordAreaAt = 2032;
constexpr DWORD kTrailerRecordCount = 2036;
constexpr DWORD kTrailerTailSignature = 2044;  // 3 bytes

// Record fields.
constexpr DWORD kRecordStart = 0;
constexpr DWORD kRecordEnd = 4;
constexpr DWORD kRecordRate = 8;
constexpr DWORD kRecordDaylight = 30;  // 16-bit
constexpr DWORD kRecordFrameCount = 44;

// Frame index entry fields.
constexpr DWORD kEntryUnits = 2;  // 8-bit
constexpr DWORD kEntryOffset = 4;
constexpr DWORD kEntryBaseTime = 8;
constexpr DWORD kEntryIncrements = 12;  // eight 16-bit words

bool IsSignature(const BYTE* bytes) {
  auto upper = [](BYTE b) { return b >= 'a' && b <= 'z' ? static_cast<BYTE>(b - 'a' + 'A') : b; };
  return upper(bytes[0]) == 'W' && upper(bytes[1]) == 'Z' && upper(bytes[2]) == 'F';
}

// Bits 0 and 1 of a group's first byte: 1 two pictures, 0 four, 2 eight, 3 no valid count.
int PicturesOfCode(BYTE first) {
  switch (first & 3) {
    case 0:
      return 4;
    case 1:
      return 2;
    case 2:
      return 8;
    default:
      return 0;
  }
}

// Whether [at, at + size) lies inside a file of `fileSize` bytes, without overflow.
bool InsideFile(ULONGLONG at, ULONGLONG size, ULONGLONG fileSize) { return at <= fileSize && size <= fileSize - at; }

}  // namespace

CWZfFile::CWZfFile(LPCSTR name) : m_name(name != nullptr ? name : "") {}

CWZfFile::~CWZfFile() { Close(); }

void CWZfFile::Close() {
  if (m_stream != nullptr) std::fclose(m_stream);
  m_stream = nullptr;
  m_image = nullptr;
  m_imageSize = 0;
  m_records.clear();
  m_records.shrink_to_fit();
  m_windowStart = 0;
  m_windowEnd = 0;
  m_frameIndex.Free();
  m_entries = nullptr;
  m_frameCount = 0;
  m_pictureCount = 0;
  m_firstPictureOfFrame.Free();
  m_frame.reset();
  m_frameLength = 0;
  m_frameHeadroom = 0;
  m_firstValidFrame = -1;
  m_frameBound = 0;
  m_rangeFirstPicture = 0;
  m_rangeLastPicture = -1;
}

// Positions below 2 GiB take an ordinary seek, those above the 64-bit one.
bool CWZfFile::Seek(ULONGLONG position) {
  if (position < 0x80000000ull) return fseeko(m_stream, static_cast<off_t>(position), SEEK_SET) == 0;
  return SeekFile64(m_stream, position) == static_cast<LONGLONG>(position);
}

// Up to `size` bytes from `position`: fewer where the file ends. A stream already there is
// not positioned again, so that consecutive pieces read on without a seek.
size_t CWZfFile::ReadSome(ULONGLONG position, void* buffer, size_t size) {
  if (m_image != nullptr) {
    if (position >= m_imageSize) return 0;
    const size_t available = static_cast<size_t>(std::min<ULONGLONG>(size, m_imageSize - position));
    std::memcpy(buffer, m_image + position, available);
    return available;
  }
  if (m_stream == nullptr) return 0;
  const off_t at = ftello(m_stream);
  const bool there = at >= 0 && static_cast<ULONGLONG>(at) == position && !std::feof(m_stream);
  if (!there && !Seek(position)) return 0;
  return std::fread(buffer, 1, size, m_stream);
}

// `size` bytes from `position`, all of them or none (nullptr): a recording in memory is looked
// at in place, a file is read into `piece`.
const BYTE* CWZfFile::View(ULONGLONG position, size_t size, std::vector<BYTE>* piece) {
  if (m_image != nullptr) return InsideFile(position, size, m_imageSize) ? m_image + position : nullptr;
  if (piece->size() < size) piece->resize(size);
  return ReadAt(position, piece->data(), size) ? piece->data() : nullptr;
}

bool CWZfFile::LoadTrailer(ULONGLONG fileSize, ULONGLONG* frameIndexAt, ULONGLONG* recordAreaAt, DWORD* recordCount) {
  BYTE trailer[kWzfTrailerBytes];
  if (fileSize < kWzfTrailerBytes || !ReadAt(fileSize - kWzfTrailerBytes, trailer, sizeof trailer)) return false;
  if (!IsSignature(trailer) || !IsSignature(trailer + kTrailerTailSignature)) return false;
  m_ntsc = ReadBigEndian32(trailer + kTrailerStandard) == 0;
  *frameIndexAt = ReadBigEndian32(trailer + kTrailerFrameIndexAt);
  *recordAreaAt = ReadBigEndian32(trailer + kTrailerRecordAreaAt);
  *recordCount = ReadBigEndian32(trailer + kTrailerRecordCount);
  return *recordCount != 0;
}

// The record area: an 80-byte header, then the records. Its size is checked against the file
// before anything is allocated, and the frame counts are summed in 64 bits.
bool CWZfFile::LoadRecords(ULONGLONG fileSize, ULONGLONG at, DWORD count, ULONGLONG* frameCount) {
  const ULONGLONG bytes = ULONGLONG{kWzfRecordBytes} * count;
  if (!InsideFile(at, kWzfRecordBytes + bytes, fileSize)) return false;
  std::vector<BYTE> piece;
  const BYTE* area = View(at + kWzfRecordBytes, static_cast<size_t>(bytes), &piece);
  if (area == nullptr) return false;
  m_records.resize(count);
  ULONGLONG frames = 0;
  for (DWORD r = 0; r < count; ++r) {
    const BYTE* record = area + ULONGLONG{kWzfRecordBytes} * r;
    WzfRecord& out = m_records[r];
    out.startTime = ReadBigEndian32(record + kRecordStart);
    out.endTime = ReadBigEndian32(record + kRecordEnd);
    out.pictureRate = ReadBigEndian32(record + kRecordRate);
    out.daylight = ReadBigEndian16(record + kRecordDaylight);
    out.frameCount = ReadBigEndian32(record + kRecordFrameCount);
    out.firstFrame = static_cast<LONG>(frames);
    out.pictureCount = 0;
    frames += out.frameCount;
    if (frames > 0x7FFFFFFFull) return false;  // frame indices are signed 32-bit
  }
  *frameCount = frames;
  return frames != 0;
}

// One byte per record: the count code of its first group, which every group of the record
// takes. The first group's offset is in its frame index entry; a record of no frames has no
// first group and is not probed.
bool CWZfFile::ProbePictureCounts() {
  for (WzfRecord& record : m_records) {
    if (record.frameCount == 0) continue;
    BYTE code = 0;
    const DWORD offset = ReadBigEndian32(Entry(record.firstFrame) + kEntryOffset);
    if (!ReadAt(ULONGLONG{offset} + kWzfGroupPrefixBytes, &code, 1)) return false;
    record.pictureCount = PicturesOfCode(code);
    if (record.pictureCount == 0) return false;
  }
  return true;
}

namespace {

// Every picture of an entry lies at most 65535 fields after its base second: this many
// seconds at 60 fields a second (NTSC) or 50 (PAL).
constexpr DWORD kNtscSpan = 0xFFFF / 60;
constexpr DWORD kPalSpan = 0xFFFF / 50;

// The pictures of one frame index entry, frame k: picture p lies a fields after the entry's
// base time, a being the 16-bit running sum of increments d0..dp, 1/60 s (NTSC) or 1/50 s a
// field, in whole milliseconds; pictures whose second lies outside [lower, upper] are left
// out. Their count.
int EntryPictures(const BYTE* entry, LONG k, int count, bool ntsc, DWORD lower, DWORD upper, WzfPictureInfo* out) {
  const DWORD base = ReadBigEndian32(entry + kEntryBaseTime);
  WORD fields = 0;
  int listed = 0;
  for (int p = 0; p < count; ++p) {
    fields = static_cast<WORD>(fields + ReadBigEndian16(entry + kEntryIncrements + 2 * p));
    const DWORD q = ntsc ? DWORD{fields} * 50 / 3 : DWORD{fields} * 20;  // fields x 1000 / 60 or / 50
    const DWORD seconds = base + q / 1000;
    if (seconds < lower || seconds > upper) continue;
    out[listed++] = {k, seconds, static_cast<WORD>(q % 1000), static_cast<BYTE>(p)};
  }
  return listed;
}

}  // namespace

// The frame index area: a 28-byte header, then one entry per frame, in record order. A file's
// is read whole, once (its size is checked against the file's first, so that it asks for no
// more memory than the file holds); a recording in memory is looked at in place.
bool CWZfFile::LoadFrameIndex(ULONGLONG fileSize, ULONGLONG at, ULONGLONG frameCount) {
  const ULONGLONG bytes = kWzfFrameEntryBytes * frameCount;
  if (!InsideFile(at, kWzfFrameEntryBytes + bytes, fileSize)) return false;
  if (m_image != nullptr) {
    m_entries = m_image + at + kWzfFrameEntryBytes;
  } else {
    if (!m_frameIndex.Allocate(static_cast<size_t>(bytes))) return false;
    if (!ReadAt(at + kWzfFrameEntryBytes, m_frameIndex.data(), static_cast<size_t>(bytes))) return false;
    m_frameIndex.SetSize(static_cast<size_t>(bytes));
    m_entries = m_frameIndex.data();
  }
  m_frameCount = static_cast<LONG>(frameCount);
  if (!ProbePictureCounts()) return false;
  ULONGLONG pictures = 0;
  for (const WzfRecord& record : m_records) {
    pictures += ULONGLONG{record.frameCount} * static_cast<ULONGLONG>(record.pictureCount);
  }
  if (pictures > 0x7FFFFFFFull) return false;
  return CountPictures();
}

// The picture-table index of each frame's first picture: an entry whose every possible second
// lies inside the window lists all its pictures; others are worked out.
bool CWZfFile::CountPictures() {
  const size_t frames = static_cast<size_t>(m_frameCount);
  if (!m_firstPictureOfFrame.Allocate(frames + 1)) return false;
  m_windowStart = m_records[0].startTime;
  m_windowEnd = m_records[m_records.size() - 1].endTime;
  const DWORD span = m_ntsc ? kNtscSpan : kPalSpan;
  const bool wide = m_windowEnd >= span;
  LONG* const first = m_firstPictureOfFrame.data();
  LONG listed = 0;
  WzfPictureInfo pictures[8];
  for (const WzfRecord& record : m_records) {
    const int count = record.pictureCount;
    const LONG end = record.firstFrame + static_cast<LONG>(record.frameCount);
    for (LONG k = record.firstFrame; k < end; ++k) {
      first[k] = listed;
      const BYTE* const entry = Entry(k);
      const DWORD base = ReadBigEndian32(entry + kEntryBaseTime);
      if (wide && base >= m_windowStart && base <= m_windowEnd - span) {
        listed += count;
      } else {
        listed += EntryPictures(entry, k, count, m_ntsc, m_windowStart, m_windowEnd, pictures);
      }
    }
  }
  first[frames] = listed;
  m_firstPictureOfFrame.SetSize(frames + 1);
  m_pictureCount = listed;
  // A recording with no picture inside its window has nothing to play or to position on.
  if (listed == 0) return false;
  // The frame of picture 0: the first whose next frame starts after it.
  m_firstValidFrame = static_cast<LONG>(std::upper_bound(first, first + frames + 1, 0) - first) - 1;
  return true;
}

// The record whose frames hold k: the last with its first frame at or before k (a record of
// no frames shares its first frame with the next record, which comes after it).
DWORD CWZfFile::RecordOfFrame(LONG k) const {
  const auto after = std::upper_bound(m_records.begin(), m_records.end(), k,
                                      [](LONG frame, const WzfRecord& record) { return frame < record.firstFrame; });
  return static_cast<DWORD>(after - m_records.begin()) - 1;
}

WzfFrameInfo CWZfFile::Frame(LONG k) const {
  const DWORD r = RecordOfFrame(k);
  const WzfRecord& record = m_records[r];
  const BYTE* const entry = Entry(k);
  return {r, static_cast<DWORD>(k - record.firstFrame), ReadBigEndian32(entry + kEntryOffset),
          DWORD{entry[kEntryUnits]} * kWzfUnitBytes, 0, static_cast<BYTE>(record.pictureCount)};
}

int CWZfFile::FramePictures(LONG k, WzfPictureInfo* out) const {
  const int count = m_records[RecordOfFrame(k)].pictureCount;
  return EntryPictures(Entry(k), k, count, m_ntsc, m_windowStart, m_windowEnd, out);
}

WzfPictureInfo CWZfFile::Picture(LONG i) const {
  const LONG* const first = m_firstPictureOfFrame.data();
  const LONG k = static_cast<LONG>(std::upper_bound(first, first + m_frameCount + 1, i) - first) - 1;
  WzfPictureInfo pictures[8];
  FramePictures(k, pictures);
  return pictures[i - first[k]];
}

bool CWZfFile::SecondsOfFrame(LONG k, DWORD* low, DWORD* high) const {
  const DWORD base = ReadBigEndian32(Entry(k) + kEntryBaseTime);
  const DWORD span = m_ntsc ? kNtscSpan : kPalSpan;
  if (base > 0xFFFFFFFFu - span) return false;  // its seconds may wrap past 2^32
  *low = base;
  *high = base + span;
  return true;
}

bool CWZfFile::Load() {
  ULONGLONG fileSize = m_imageSize;
  if (m_image == nullptr) {
    if (fseeko(m_stream, 0, SEEK_END) != 0) return false;
    const off_t size = ftello(m_stream);
    if (size < 0) return false;
    fileSize = static_cast<ULONGLONG>(size);
  }
  ULONGLONG frameIndexAt = 0, recordAreaAt = 0, frameCount = 0;
  DWORD recordCount = 0;
  if (!LoadTrailer(fileSize, &frameIndexAt, &recordAreaAt, &recordCount)) return false;
  if (!LoadRecords(fileSize, recordAreaAt, recordCount, &frameCount)) return false;
  if (!LoadFrameIndex(fileSize, frameIndexAt, frameCount)) return false;
  m_frameBound = FrameCount();
  m_rangeFirstPicture = 0;
  m_rangeLastPicture = PictureCount() - 1;
  return true;
}

// The source is set: builds the tables, or closes again.
int CWZfFile::Open() {
  bool loaded = false;
  try {
    loaded = Load();
  } catch (const std::bad_alloc&) {
    loaded = false;  // tables larger than memory: refused like any other bad file
  }
  if (!loaded) {
    Close();
    return -1;
  }
  return 0;
}

int OpenWzfFile(CWZfFile* file, const BYTE* image, size_t size) {
  if (file == nullptr) return -1;
  file->Close();
  if (image == nullptr) return -1;
  file->m_image = image;
  file->m_imageSize = size;
  return file->Open();
}

int OpenWzfFile(CWZfFile* file) {
  if (file == nullptr || file->m_name.size() > kWzfMaxNameLength) return -1;
  file->Close();
  file->m_stream = std::fopen(file->Name(), "rb");
  if (file->m_stream == nullptr) return -1;
  return file->Open();
}

int CWZfFile::ReadFrame(LONG k, DWORD headroom) {
  if (!IsOpen() || k < m_firstValidFrame || k >= m_frameBound || k < 0 || k >= FrameCount()) return -1;
  const WzfFrameInfo frame = Frame(k);
  m_frame.reset();
  m_frameLength = 0;
  m_frameHeadroom = 0;
  const size_t total = size_t{headroom} + frame.length;
  BYTE* buffer = new (std::nothrow) BYTE[total == 0 ? 1 : total];
  if (buffer == nullptr) return -1;
  m_frame.reset(buffer);
  m_frameHeadroom = headroom;
  m_frameLength = frame.length;
  BYTE* group = buffer + headroom;
  const size_t read = frame.length == 0 ? 0 : ReadSome(ULONGLONG{frame.offset} + kWzfGroupPrefixBytes, group, frame.length);
  // A group cut by the end of the file keeps zeros where its bytes are missing.
  if (read < frame.length) std::memset(group + read, 0, frame.length - read);
  return 0;
}

BYTE* CWZfFile::TakeFrameBuffer() {
  m_frameLength = 0;
  m_frameHeadroom = 0;
  return m_frame.release();
}

CFrameTime CWZfFile::GetStartTime() const {
  return m_pictureCount == 0 ? CFrameTime(0, 0) : CFrameTime(Picture(0).seconds, 0);
}

CFrameTime CWZfFile::GetEndTime() const {
  return m_pictureCount == 0 ? CFrameTime(0, 0) : CFrameTime(Picture(m_pictureCount - 1).seconds, 0);
}

CFrameTime CWZfFile::GetPictureTime(LONG i) const {
  const WzfPictureInfo picture = Picture(i);
  return CFrameTime(picture.seconds, picture.milliseconds);
}

void CWZfFile::SetRangeStart(LONG picture) {
  m_rangeFirstPicture = picture;
  m_firstValidFrame = Picture(picture).frame;
}

void CWZfFile::SetRangeEnd(LONG picture) {
  m_rangeLastPicture = picture;
  m_frameBound = Picture(picture).frame;
}
