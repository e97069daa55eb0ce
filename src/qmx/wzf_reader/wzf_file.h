// CWZfFile: one open WZF recording of a QMX recorder and its three tables. A WZF file holds
// stored picture groups (the decoder core's coded groups of 2, 4 or 8 pictures, each behind a
// 160-byte prefix and padded to whole 2048-byte units) and two index areas, found through a
// 2048-byte trailer at the end: the records (start and end time, picture rate, daylight-saving
// field, frame count) and one 28-byte entry per stored group (its units, offset, base time and
// eight picture increments in fields). All multi-byte fields are big-endian.
//
// OpenWzfFile turns them into the record table, the frame table (one entry per group) and the
// picture table (one entry per picture inside the recording's time window, in frame order);
// the file is only read. The frame index is kept as read, and the frame and picture entries
// are worked out from it when asked for: an open reads the index and counts each frame's
// pictures inside the window (the picture-table index of each frame's first picture), which
// is what places picture i in its frame. The object has no lock: the reading thread owns it
// and callers hold that thread's lock.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/frame_time.h"

constexpr DWORD kWzfTrailerBytes = 2048;
constexpr DWORD kWzfRecordBytes = 80;      // the record area's header is as long
constexpr DWORD kWzfFrameEntryBytes = 28;  // the frame index area's header is as long
constexpr DWORD kWzfGroupPrefixBytes = 160;
constexpr DWORD kWzfUnitBytes = 2048;
constexpr size_t kWzfMaxNameLength = 259;

struct WzfRecord {
  DWORD startTime;    // seconds of the recorder's wall clock
  DWORD endTime;
  DWORD pictureRate;  // pictures per second x 1,000,000; 0: none given
  WORD daylight;      // bits 7 to 14: the pictures' daylight-saving byte
  DWORD frameCount;
  LONG firstFrame;    // its first entry in the frame table
  int pictureCount;   // 2, 4 or 8, from the code of its first group; 0 for a record of no frames
};

struct WzfFrameInfo {
  DWORD record;
  DWORD frameInRecord;
  DWORD offset;  // O: the group's 160-byte prefix starts here
  DWORD length;  // L x 2048
  WORD reserved;  // stays 0
  BYTE pictureCount;  // the record's: 2, 4 or 8
};

struct WzfPictureInfo {
  LONG frame;
  DWORD seconds;
  WORD milliseconds;
  BYTE pictureInFrame;  // 0 to 7
};

// A table of plain entries, allocated without initialising them: the parser writes each
// entry once.
template <class T>
class CWzfTable {
 public:
  bool Allocate(size_t capacity) {
    data_.reset(capacity == 0 ? nullptr : new (std::nothrow) T[capacity]);
    size_ = 0;
    return capacity == 0 || data_ != nullptr;
  }
  void Free() {
    data_.reset();
    size_ = 0;
  }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  void SetSize(size_t size) { size_ = size; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
};

class CWZfFile {
 public:
  explicit CWZfFile(LPCSTR name);
  ~CWZfFile();
  CWZfFile(const CWZfFile&) = delete;
  CWZfFile& operator=(const CWZfFile&) = delete;

  // Group k into the frame buffer, behind `headroom` bytes that the caller fills (a frame
  // builder's header): 0, or -1 without a file, for k outside [first valid frame, frame
  // bound) or when the buffer cannot be had. Bytes the file does not hold read as 0.
  int ReadFrame(LONG k, DWORD headroom = 0);
  const BYTE* FrameData() const { return m_frame.get() + m_frameHeadroom; }
  DWORD FrameLength() const { return m_frameLength; }
  // Hands the frame buffer (headroom and group) to the caller, who frees it with delete[].
  BYTE* TakeFrameBuffer();

  // The first / last picture of the picture table, milliseconds 0.
  CFrameTime GetStartTime() const;
  CFrameTime GetEndTime() const;
  // i must be a valid picture index.
  CFrameTime GetPictureTime(LONG i) const;

  void Close();
  bool IsOpen() const { return m_stream != nullptr || m_image != nullptr; }
  LPCSTR Name() const { return m_name.c_str(); }
  bool IsNtsc() const { return m_ntsc; }

  DWORD RecordCount() const { return static_cast<DWORD>(m_records.size()); }
  const WzfRecord& Record(DWORD r) const { return m_records[r]; }
  LONG FrameCount() const { return m_frameCount; }
  // k must be a valid frame index, i a valid picture index.
  WzfFrameInfo Frame(LONG k) const;
  LONG PictureCount() const { return m_pictureCount; }
  WzfPictureInfo Picture(LONG i) const;
  // The picture-table index of frame k's first picture, or of the first picture of a later
  // frame when k has none (the picture count for none at all); k from 0 to the frame count.
  LONG FirstPictureOfFrame(LONG k) const { return m_firstPictureOfFrame[static_cast<size_t>(k)]; }
  LONG PicturesOfFrame(LONG k) const { return FirstPictureOfFrame(k + 1) - FirstPictureOfFrame(k); }
  // Frame k's pictures of the picture table, in order, into `out` (room for 8): their count.
  int FramePictures(LONG k, WzfPictureInfo* out) const;

  // The last picture, searching from the table's end down, for which `test` holds, or the
  // first from its start up; -1 for none. `mayHold(low, high)` says whether a frame whose
  // pictures all lie in the seconds [low, high] can hold one: frames it rules out are passed
  // over without working out their pictures.
  template <class Test, class MayHold>
  LONG LastPictureWhere(const Test& test, const MayHold& mayHold) const {
    return FindPicture(true, test, mayHold);
  }
  template <class Test, class MayHold>
  LONG FirstPictureWhere(const Test& test, const MayHold& mayHold) const {
    return FindPicture(false, test, mayHold);
  }

  // The playable range: frames in [first valid frame, frame bound) can be read; the range's
  // first and last pictures are picture-table indices.
  LONG FirstValidFrame() const { return m_firstValidFrame; }
  LONG FrameBound() const { return m_frameBound; }
  LONG RangeFirstPicture() const { return m_rangeFirstPicture; }
  LONG RangeLastPicture() const { return m_rangeLastPicture; }
  void SetRangeStart(LONG picture);  // its frame becomes the first valid frame
  void SetRangeEnd(LONG picture);    // its frame becomes the frame bound

 private:
  friend int OpenWzfFile(CWZfFile* file, const BYTE* image, size_t size);
  friend int OpenWzfFile(CWZfFile* file);
  int Open();
  bool Load();
  bool LoadTrailer(ULONGLONG fileSize, ULONGLONG* frameIndexAt, ULONGLONG* recordAreaAt, DWORD* recordCount);
  bool LoadRecords(ULONGLONG fileSize, ULONGLONG at, DWORD count, ULONGLONG* frameCount);
  bool ProbePictureCounts();
  bool LoadFrameIndex(ULONGLONG fileSize, ULONGLONG at, ULONGLONG frameCount);
  bool CountPictures();
  const BYTE* Entry(LONG k) const { return m_entries + size_t{kWzfFrameEntryBytes} * static_cast<size_t>(k); }
  DWORD RecordOfFrame(LONG k) const;
  // Whether every picture of frame k lies in [low, high] seconds; false when not known.
  bool SecondsOfFrame(LONG k, DWORD* low, DWORD* high) const;
  template <class Test, class MayHold>
  LONG FindPicture(bool fromEnd, const Test& test, const MayHold& mayHold) const;
  bool Seek(ULONGLONG position);
  size_t ReadSome(ULONGLONG position, void* buffer, size_t size);
  bool ReadAt(ULONGLONG position, void* buffer, size_t size) { return ReadSome(position, buffer, size) == size; }
  const BYTE* View(ULONGLONG position, size_t size, std::vector<BYTE>* piece);

  std::string m_name;
  FILE* m_stream = nullptr;           // a file opened by name
  const BYTE* m_image = nullptr;      // or a recording in memory, the caller's
  ULONGLONG m_imageSize = 0;
  bool m_ntsc = true;
  std::vector<WzfRecord> m_records;
  DWORD m_windowStart = 0;  // the first record's start, the last record's end
  DWORD m_windowEnd = 0;
  CWzfTable<BYTE> m_frameIndex;       // the frame index entries of a file, as read
  const BYTE* m_entries = nullptr;    // entry 0: in m_frameIndex, or in the recording in memory
  LONG m_frameCount = 0;
  LONG m_pictureCount = 0;
  CWzfTable<LONG> m_firstPictureOfFrame;
  LONG m_firstValidFrame = -1;
  LONG m_frameBound = 0;
  LONG m_rangeFirstPicture = 0;
  LONG m_rangeLastPicture = -1;
  std::unique_ptr<BYTE[]> m_frame;
  DWORD m_frameHeadroom = 0;
  DWORD m_frameLength = 0;
};

// Opens the object's file for reading as raw bytes and builds the tables: 0, or -1 (the file
// closed again) for a file that is not a readable recording. The second form reads a
// recording in memory, without copying it: the bytes must outlive the object's use of them
// (until Close, another open or its destruction).
int OpenWzfFile(CWZfFile* file);
int OpenWzfFile(CWZfFile* file, const BYTE* image, size_t size);

template <class Test, class MayHold>
LONG CWZfFile::FindPicture(bool fromEnd, const Test& test, const MayHold& mayHold) const {
  WzfPictureInfo pictures[8];
  const LONG step = fromEnd ? -1 : 1;
  for (LONG k = fromEnd ? m_frameCount - 1 : 0; k >= 0 && k < m_frameCount; k += step) {
    DWORD low = 0, high = 0;
    if (PicturesOfFrame(k) == 0 || (SecondsOfFrame(k, &low, &high) && !mayHold(low, high))) continue;
    const int count = FramePictures(k, pictures);
    for (int n = 0; n < count; ++n) {
      const int p = fromEnd ? count - 1 - n : n;
      if (test(pictures[p])) return FirstPictureOfFrame(k) + p;
    }
  }
  return -1;
}
