#include "qmx/wzf_reader/wzf_file.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/small_services.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  m_frames.Free();
  m_pictures.Free();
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
// takes. The first group's offset is read from its frame index entry; a record of no frames
// has no first group and is not probed.
bool CWZfFile::ProbePictureCounts(ULONGLONG frameIndexAt) {
  for (WzfRecord& record : m_records) {
    if (record.frameCount == 0) continue;
    BYTE offset[4];
    BYTE code = 0;
    const ULONGLONG entry = frameIndexAt + kWzfFrameEntryBytes * (1 + ULONGLONG(record.firstFrame));
    if (!ReadAt(entry + kEntryOffset, offset, sizeof offset)) return false;
    if (!ReadAt(ULONGLONG{ReadBigEndian32(offset)} + kWzfGroupPrefixBytes, &code, 1)) return false;
    record.pictureCount = PicturesOfCode(code);
    if (record.pictureCount == 0) return false;
  }
  return true;
}

namespace {

// The pictures of one frame index entry: picture p lies a fields after the entry's base time,
// a being the 16-bit running sum of increments d0..dp, 1/60 s (NTSC) or 1/50 s a field, in
// whole milliseconds; pictures whose second lies outside [lower, upper] are left out.
template <bool kNtsc, int kCount>
inline WzfPictureInfo* AddPicturesOneByOne(LONG k, const BYTE* entry, DWORD lower, DWORD upper, WzfPictureInfo* out) {
  const DWORD base = ReadBigEndian32(entry + kEntryBaseTime);
  WORD fields = 0;
  for (int p = 0; p < kCount; ++p) {
    fields = static_cast<WORD>(fields + ReadBigEndian16(entry + kEntryIncrements + 2 * p));
    const DWORD q = kNtsc ? DWORD{fields} * 50 / 3 : DWORD{fields} * 20;  // fields x 1000 / 60 or / 50
    const DWORD seconds = base + q / 1000;
    if (seconds < lower || seconds > upper) continue;
    *out++ = {k, seconds, static_cast<WORD>(q % 1000), static_cast<BYTE>(p)};
  }
  return out;
}

#if defined(__SSE2__)

// The same for the eight increments at once, in SSE2 lanes of 16 bits (the running sums wrap
// there as they must) and of 32 bits (the seconds); an entry with a picture outside the window
// is left to the one-by-one form. The divisions by the field rates are multiplications by
// reciprocals that are exact for every 16-bit count:
//   n / 60 = ((n >> 2) x 17477) >> 18,  n / 50 = ((n >> 1) x 20972) >> 19,
//   x / 3 = (x x 21846) >> 16 for x below 32768 (the NTSC milliseconds: rest x 50 / 3).
template <bool kNtsc>
inline void SplitFields(__m128i fields, __m128i* after, __m128i* milliseconds) {
  if constexpr (kNtsc) {
    *after = _mm_srli_epi16(_mm_mulhi_epu16(_mm_srli_epi16(fields, 2), _mm_set1_epi16(17477)), 2);
    const __m128i rest = _mm_sub_epi16(fields, _mm_mullo_epi16(*after, _mm_set1_epi16(60)));
    *milliseconds = _mm_mulhi_epu16(_mm_mullo_epi16(rest, _mm_set1_epi16(50)), _mm_set1_epi16(21846));
  } else {
    *after = _mm_srli_epi16(_mm_mulhi_epu16(_mm_srli_epi16(fields, 1), _mm_set1_epi16(20972)), 3);
    const __m128i rest = _mm_sub_epi16(fields, _mm_mullo_epi16(*after, _mm_set1_epi16(50)));
    *milliseconds = _mm_mullo_epi16(rest, _mm_set1_epi16(20));
  }
}

// Lanes of seconds outside [lower, upper], unsigned: the sign bit flipped, compared signed.
inline __m128i Outside(__m128i seconds, __m128i lowerFlipped, __m128i upperFlipped) {
  const __m128i flipped = _mm_xor_si128(seconds, _mm_set1_epi32(INT32_MIN));
  return _mm_or_si128(_mm_cmpgt_epi32(lowerFlipped, flipped), _mm_cmpgt_epi32(flipped, upperFlipped));
}

// Table entries are 12 bytes, {frame, seconds, milliseconds | picture-in-frame << 16}: lanes
// of the frame k, the seconds s and the rest m are woven into that layout.
static_assert(sizeof(WzfPictureInfo) == 12 && offsetof(WzfPictureInfo, frame) == 0 &&
              offsetof(WzfPictureInfo, seconds) == 4 && offsetof(WzfPictureInfo, milliseconds) == 8 &&
              offsetof(WzfPictureInfo, pictureInFrame) == 10 && std::endian::native == std::endian::little);

inline __m128 AsFloats(__m128i v) { return _mm_castsi128_ps(v); }

// Two pictures: 24 bytes.
inline void PutTwo(BYTE* out, __m128i k, __m128i s, __m128i m) {
  const __m128 ks = AsFloats(_mm_unpacklo_epi32(k, s));  // k s0 k s1
  const __m128 mk = AsFloats(_mm_unpacklo_epi32(m, k));  // m0 k m1 k
  const __m128i sm = _mm_unpacklo_epi32(s, m);           // s0 m0 s1 m1
  _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_shuffle_ps(ks, mk, _MM_SHUFFLE(1, 0, 1, 0)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi64(sm, sm));
}

// Four pictures: 48 bytes in three stores, k s0 m0 k | s1 m1 k s2 | m2 k s3 m3.
inline void PutFour(BYTE* out, __m128i k, __m128i s, __m128i m) {
  const __m128 ksLow = AsFloats(_mm_unpacklo_epi32(k, s));   // k s0 k s1
  const __m128 mkLow = AsFloats(_mm_unpacklo_epi32(m, k));   // m0 k m1 k
  const __m128 smLow = AsFloats(_mm_unpacklo_epi32(s, m));   // s0 m0 s1 m1
  const __m128 ksHigh = AsFloats(_mm_unpackhi_epi32(k, s));  // k s2 k s3
  const __m128 mkHigh = AsFloats(_mm_unpackhi_epi32(m, k));  // m2 k m3 k
  const __m128 smHigh = AsFloats(_mm_unpackhi_epi32(s, m));  // s2 m2 s3 m3
  float* const to = reinterpret_cast<float*>(out);
  _mm_storeu_ps(to, _mm_shuffle_ps(ksLow, mkLow, _MM_SHUFFLE(1, 0, 1, 0)));
  _mm_storeu_ps(to + 4, _mm_shuffle_ps(smLow, ksHigh, _MM_SHUFFLE(1, 0, 3, 2)));
  _mm_storeu_ps(to + 8, _mm_shuffle_ps(mkHigh, smHigh, _MM_SHUFFLE(3, 2, 1, 0)));
}

template <bool kNtsc, int kCount>
inline WzfPictureInfo* AddPictures(LONG k, const BYTE* entry, DWORD lower, DWORD upper, WzfPictureInfo* out) {
  __m128i fields = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry + kEntryIncrements));
  fields = _mm_or_si128(_mm_slli_epi16(fields, 8), _mm_srli_epi16(fields, 8));  // big-endian words
  fields = _mm_add_epi16(fields, _mm_slli_si128(fields, 2));
  fields = _mm_add_epi16(fields, _mm_slli_si128(fields, 4));
  fields = _mm_add_epi16(fields, _mm_slli_si128(fields, 8));
  __m128i after, milliseconds;
  SplitFields<kNtsc>(fields, &after, &milliseconds);
  const __m128i zero = _mm_setzero_si128();
  const __m128i base = _mm_set1_epi32(static_cast<int>(ReadBigEndian32(entry + kEntryBaseTime)));
  const __m128i lowerFlipped = _mm_set1_epi32(static_cast<int>(lower ^ 0x80000000u));
  const __m128i upperFlipped = _mm_set1_epi32(static_cast<int>(upper ^ 0x80000000u));
  const __m128i seconds03 = _mm_add_epi32(base, _mm_unpacklo_epi16(after, zero));
  const __m128i seconds47 = _mm_add_epi32(base, _mm_unpackhi_epi16(after, zero));
  __m128i outside = Outside(seconds03, lowerFlipped, upperFlipped);
  if constexpr (kCount == 8) outside = _mm_or_si128(outside, Outside(seconds47, lowerFlipped, upperFlipped));
  constexpr int kLanes = kCount == 2 ? 0x00FF : 0xFFFF;  // the mask's bytes of the pictures
  if ((_mm_movemask_epi8(outside) & kLanes) != 0) {
    return AddPicturesOneByOne<kNtsc, kCount>(k, entry, lower, upper, out);
  }
  const __m128i frame = _mm_set1_epi32(static_cast<int>(k));
  const __m128i rest03 =
      _mm_or_si128(_mm_unpacklo_epi16(milliseconds, zero), _mm_set_epi32(3 << 16, 2 << 16, 1 << 16, 0));
  BYTE* const to = reinterpret_cast<BYTE*>(out);
  if constexpr (kCount == 2) {
    PutTwo(to, frame, seconds03, rest03);
  } else {
    PutFour(to, frame, seconds03, rest03);
    if constexpr (kCount == 8) {
      const __m128i rest47 =
          _mm_or_si128(_mm_unpackhi_epi16(milliseconds, zero), _mm_set_epi32(7 << 16, 6 << 16, 5 << 16, 4 << 16));
      PutFour(to + 4 * sizeof(WzfPictureInfo), frame, seconds47, rest47);
    }
  }
  return out + kCount;
}

#else

template <bool kNtsc, int kCount>
inline WzfPictureInfo* AddPictures(LONG k, const BYTE* entry, DWORD lower, DWORD upper, WzfPictureInfo* out) {
  return AddPicturesOneByOne<kNtsc, kCount>(k, entry, lower, upper, out);
}

#endif

// The tables being filled, and the time window.
struct TableFill {
  WzfFrameInfo* frames;
  LONG* firstPictures;
  WzfPictureInfo* pictures;
  WzfPictureInfo* out;  // the next picture
  DWORD lower, upper;
};

// n entries of record r from its entry j and frame k on, kCount pictures each.
template <bool kNtsc, int kCount>
void AddFrames(const BYTE* entries, size_t n, DWORD r, DWORD j, size_t k, TableFill* fill) {
  // Copied out, so that the table stores are not taken to change them.
  const TableFill at = *fill;
  WzfPictureInfo* out = at.out;
  for (const BYTE* entry = entries; entry < entries + kWzfFrameEntryBytes * n; entry += kWzfFrameEntryBytes, ++k, ++j) {
    at.frames[k] = {r, j, ReadBigEndian32(entry + kEntryOffset), DWORD{entry[kEntryUnits]} * kWzfUnitBytes, 0,
                    static_cast<BYTE>(kCount)};
    at.firstPictures[k] = static_cast<LONG>(out - at.pictures);
    out = AddPictures<kNtsc, kCount>(static_cast<LONG>(k), entry, at.lower, at.upper, out);
  }
  fill->out = out;
}

// The filler for a standard and a record's picture count (2, 4 or 8), each unrolled.
using AddFramesFunction = void (*)(const BYTE*, size_t, DWORD, DWORD, size_t, TableFill*);
template <bool kNtsc>
AddFramesFunction FramesAdder(int count) {
  return count == 2 ? AddFrames<kNtsc, 2> : count == 4 ? AddFrames<kNtsc, 4> : AddFrames<kNtsc, 8>;
}

}  // namespace

// The frame index area: a 28-byte header, then one entry per frame, in record order, read in
// pieces (looked at in place in memory); each entry gives a frame and its pictures.
bool CWZfFile::LoadFrameIndex(ULONGLONG fileSize, ULONGLONG at, ULONGLONG frameCount) {
  if (!InsideFile(at, kWzfFrameEntryBytes * (1 + frameCount), fileSize)) return false;
  if (!ProbePictureCounts(at)) return false;
  ULONGLONG pictures = 0;
  for (const WzfRecord& record : m_records) pictures += ULONGLONG{record.frameCount} * static_cast<ULONGLONG>(record.pictureCount);
  if (pictures > 0x7FFFFFFFull) return false;
  const size_t frames = static_cast<size_t>(frameCount);
  if (!m_frames.Allocate(frames) || !m_pictures.Allocate(static_cast<size_t>(pictures)) ||
      !m_firstPictureOfFrame.Allocate(frames + 1)) {
    return false;
  }
  TableFill fill = {m_frames.data(), m_firstPictureOfFrame.data(), m_pictures.data(), m_pictures.data(),
                    m_records[0].startTime, m_records[m_records.size() - 1].endTime};
  constexpr size_t kEntriesAtOnce = 2048;
  std::vector<BYTE> piece;
  size_t k = 0;
  for (DWORD r = 0; r < m_records.size(); ++r) {
    const int count = m_records[r].pictureCount;
    const AddFramesFunction add = m_ntsc ? FramesAdder<true>(count) : FramesAdder<false>(count);
    for (DWORD j = 0; j < m_records[r].frameCount;) {
      const size_t inPiece = std::min<size_t>(kEntriesAtOnce, m_records[r].frameCount - j);
      const BYTE* const entries = View(at + kWzfFrameEntryBytes * (1 + ULONGLONG{k}), kWzfFrameEntryBytes * inPiece, &piece);
      if (entries == nullptr) return false;
      add(entries, inPiece, r, j, k, &fill);
      k += inPiece;
      j += static_cast<DWORD>(inPiece);
    }
  }
  const size_t listed = static_cast<size_t>(fill.out - fill.pictures);
  m_frames.SetSize(frames);
  m_pictures.SetSize(listed);
  fill.firstPictures[frames] = static_cast<LONG>(listed);
  m_firstPictureOfFrame.SetSize(frames + 1);
  // A recording with no picture inside its window has nothing to play or to position on.
  if (listed == 0) return false;
  m_firstValidFrame = fill.pictures->frame;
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
  return m_pictures.size() == 0 ? CFrameTime(0, 0) : CFrameTime(m_pictures[0].seconds, 0);
}

CFrameTime CWZfFile::GetEndTime() const {
  return m_pictures.size() == 0 ? CFrameTime(0, 0) : CFrameTime(m_pictures[m_pictures.size() - 1].seconds, 0);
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
