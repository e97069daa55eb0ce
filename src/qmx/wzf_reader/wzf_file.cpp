#include "qmx/wzf_reader/wzf_file.h"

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
  m_records.clear();
  m_records.shrink_to_fit();
  m_frames.clear();
  m_frames.shrink_to_fit();
  m_pictures.clear();
  m_pictures.shrink_to_fit();
  m_firstPictureOfFrame.clear();
  m_firstPictureOfFrame.shrink_to_fit();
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

// A short read is a failure: the caller refuses the file.
bool CWZfFile::ReadAt(ULONGLONG position, void* buffer, size_t size) {
  return Seek(position) && std::fread(buffer, 1, size, m_stream) == size;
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
  std::vector<BYTE> area(static_cast<size_t>(bytes));
  if (!ReadAt(at + kWzfRecordBytes, area.data(), area.size())) return false;
  m_records.resize(count);
  ULONGLONG frames = 0;
  for (DWORD r = 0; r < count; ++r) {
    const BYTE* record = area.data() + ULONGLONG{kWzfRecordBytes} * r;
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

// The frame index area: a 28-byte header, then one entry per frame, in record order. The
// entries are read once and kept for the picture pass.
bool CWZfFile::LoadFrameIndex(ULONGLONG fileSize, ULONGLONG at, ULONGLONG frameCount, std::vector<BYTE>* entries) {
  const ULONGLONG bytes = ULONGLONG{kWzfFrameEntryBytes} * frameCount;
  if (!InsideFile(at, kWzfFrameEntryBytes + bytes, fileSize)) return false;
  entries->resize(static_cast<size_t>(bytes));
  if (!ReadAt(at + kWzfFrameEntryBytes, entries->data(), entries->size())) return false;
  m_frames.resize(static_cast<size_t>(frameCount));
  size_t k = 0;
  for (DWORD r = 0; r < m_records.size(); ++r) {
    for (DWORD j = 0; j < m_records[r].frameCount; ++j, ++k) {
      const BYTE* entry = entries->data() + size_t{kWzfFrameEntryBytes} * k;
      m_frames[k] = {r, j, 0, 0, ReadBigEndian32(entry + kEntryOffset), DWORD{entry[kEntryUnits]} * kWzfUnitBytes};
    }
  }
  return true;
}

// One byte per record: the count code of its first group, which every group of the record
// takes. A record of no frames has no first group and is not probed.
bool CWZfFile::ProbePictureCounts() {
  for (WzfRecord& record : m_records) {
    if (record.frameCount == 0) continue;
    BYTE code = 0;
    const WzfFrameInfo& first = m_frames[static_cast<size_t>(record.firstFrame)];
    if (!ReadAt(ULONGLONG{first.offset} + kWzfGroupPrefixBytes, &code, 1)) return false;
    record.pictureCount = PicturesOfCode(code);
    if (record.pictureCount == 0) return false;
    for (DWORD j = 0; j < record.frameCount; ++j) m_frames[static_cast<size_t>(record.firstFrame) + j].pictureCount = record.pictureCount;
  }
  return true;
}

// Picture p of a frame lies a fields after its base time, a being the 16-bit running sum of
// increments d0..dp; pictures outside the recording's time window are left out.
bool CWZfFile::LoadPictures(const std::vector<BYTE>& entries) {
  ULONGLONG total = 0;
  for (const WzfFrameInfo& frame : m_frames) total += static_cast<ULONGLONG>(frame.pictureCount);
  if (total > 0x7FFFFFFFull) return false;
  m_pictures.reserve(static_cast<size_t>(total));
  m_firstPictureOfFrame.resize(m_frames.size() + 1);
  const DWORD fieldRate = m_ntsc ? 60 : 50;
  const DWORD lower = m_records.front().startTime;
  const DWORD upper = m_records.back().endTime;
  for (size_t k = 0; k < m_frames.size(); ++k) {
    m_firstPictureOfFrame[k] = static_cast<LONG>(m_pictures.size());
    const BYTE* entry = entries.data() + size_t{kWzfFrameEntryBytes} * k;
    const DWORD base = ReadBigEndian32(entry + kEntryBaseTime);
    WORD fields = 0;
    for (int p = 0; p < m_frames[k].pictureCount; ++p) {
      fields = static_cast<WORD>(fields + ReadBigEndian16(entry + kEntryIncrements + 2 * p));
      const DWORD q = DWORD{fields} * 1000 / fieldRate;
      const DWORD seconds = base + q / 1000;
      if (seconds < lower || seconds > upper) continue;
      if (m_firstValidFrame < 0) m_firstValidFrame = static_cast<LONG>(k);
      m_pictures.push_back({static_cast<LONG>(k), static_cast<BYTE>(p), seconds, static_cast<WORD>(q % 1000)});
    }
  }
  m_firstPictureOfFrame[m_frames.size()] = static_cast<LONG>(m_pictures.size());
  // A recording with no picture inside its window has nothing to play or to position on.
  return !m_pictures.empty();
}

bool CWZfFile::Load() {
  if (fseeko(m_stream, 0, SEEK_END) != 0) return false;
  const off_t size = ftello(m_stream);
  if (size < 0) return false;
  const ULONGLONG fileSize = static_cast<ULONGLONG>(size);
  ULONGLONG frameIndexAt = 0, recordAreaAt = 0, frameCount = 0;
  DWORD recordCount = 0;
  std::vector<BYTE> entries;
  if (!LoadTrailer(fileSize, &frameIndexAt, &recordAreaAt, &recordCount)) return false;
  if (!LoadRecords(fileSize, recordAreaAt, recordCount, &frameCount)) return false;
  if (!LoadFrameIndex(fileSize, frameIndexAt, frameCount, &entries)) return false;
  if (!ProbePictureCounts() || !LoadPictures(entries)) return false;
  m_frameBound = FrameCount();
  m_rangeFirstPicture = 0;
  m_rangeLastPicture = PictureCount() - 1;
  return true;
}

int OpenWzfFile(CWZfFile* file, FILE* stream) {
  if (file == nullptr) {
    if (stream != nullptr) std::fclose(stream);
    return -1;
  }
  file->Close();
  file->m_stream = stream;
  if (stream == nullptr) return -1;
  bool loaded = false;
  try {
    loaded = file->Load();
  } catch (const std::bad_alloc&) {
    loaded = false;  // tables larger than memory: refused like any other bad file
  }
  if (!loaded) {
    file->Close();
    return -1;
  }
  return 0;
}

int OpenWzfFile(CWZfFile* file) {
  if (file == nullptr || file->m_name.size() > kWzfMaxNameLength) return -1;
  return OpenWzfFile(file, std::fopen(file->Name(), "rb"));
}

int CWZfFile::ReadFrame(LONG k, DWORD headroom) {
  if (m_stream == nullptr || k < m_firstValidFrame || k >= m_frameBound || k < 0 || k >= FrameCount()) return -1;
  const WzfFrameInfo& frame = m_frames[static_cast<size_t>(k)];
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
  size_t read = 0;
  if (frame.length != 0 && Seek(ULONGLONG{frame.offset} + kWzfGroupPrefixBytes)) {
    read = std::fread(group, 1, frame.length, m_stream);
  }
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
  return m_pictures.empty() ? CFrameTime(0, 0) : CFrameTime(m_pictures.front().seconds, 0);
}

CFrameTime CWZfFile::GetEndTime() const {
  return m_pictures.empty() ? CFrameTime(0, 0) : CFrameTime(m_pictures.back().seconds, 0);
}

CFrameTime CWZfFile::GetPictureTime(LONG i) const {
  const WzfPictureInfo& picture = m_pictures[static_cast<size_t>(i)];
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
