// CJpegStreamAnalyze: cuts the answer body of a recorder's or camera's picture request into
// JPEG pictures. The body is a multipart stream whose parts start at the boundary
// "--myboundary"; each part's picture is found by its start-of-image marker shortly after the
// boundary and ends at the next boundary (live) or at the end of the data (playback answers).
// A live picture leaves as soon as it is complete, without waiting for the boundary that
// follows it: when its part declares a Content-Length, once that many bytes are in (and the
// picture's own markers do not run past them); otherwise once its end-of-image marker is in.
// A boundary that is already there decides, as does one that comes before either.
// A playback answer holds one picture, which takes the answer's bytes to its end; while the
// answer is still arriving, the picture is complete by the same rules (its Content-Length or
// its end-of-image marker), once the line break that closes its part is in behind it.
// The device's frame header in the picture's comment segments is read on the way.
//
// The analyser is an engine with no filter around it: its owner (the receive thread's
// receiver) is reached through IJpegAnalyzeOwner, and it works on the bytes it is handed.
#pragma once

#include <windows.h>

#include "jpeg/http_receiver/stream/jpeg_end_finder.h"
#include "jpeg/http_receiver/stream/jpeg_frame_header.h"
#include "lumora/host_sinks.h"

// What the analyser reads from and writes to the receiver that owns it.
class IJpegAnalyzeOwner {
 public:
  // 1 live; 2, 5, 8 answers that hold one picture each; anything else carries no pictures.
  virtual LONG AnalyzerStreamMode() = 0;
  virtual IExtDataSink* AnalyzerTagSink() = 0;
  // 1, 2 or 3 when the stream turns out to carry another codec than JPEG.
  virtual void AnalyzerSetCodecFlag(LONG flag) = 0;
  // The header of a picture whose time is known.
  virtual void AnalyzerSetCurrentHeader(const JpegFrameHeader& header) = 0;

 protected:
  ~IJpegAnalyzeOwner() = default;
};

class CJpegStreamAnalyze {
 public:
  static constexpr DWORD kPictureBufferBytes = 0x200000;
  // The start-of-image marker must lie within this many bytes after the boundary.
  static constexpr DWORD kMarkerSearchBytes = 128;
  // Recorders mark the end of a recording with 0xFF and this byte in front of a part.
  static constexpr BYTE kEndMarker = 0x99;

  enum State : int { kBoundary = 0, kStartOfImage = 1, kCommentSegment = 2, kPictureBody = 3 };
  // How the last call ended: a picture is ready, more bytes are needed to finish it, or the
  // bytes handed in hold nothing worth keeping and the caller should drop them.
  enum class Outcome { kNeedMore, kPicture, kDropped };

  CJpegStreamAnalyze();
  ~CJpegStreamAnalyze();
  CJpegStreamAnalyze(const CJpegStreamAnalyze&) = delete;
  CJpegStreamAnalyze& operator=(const CJpegStreamAnalyze&) = delete;

  void SetOwner(IJpegAnalyzeOwner* owner) { m_owner = owner; }
  // The bytes of the next call; the state and the position return to the data start, so each
  // call analyses the data from its first byte.
  void SetInput(const BYTE* data, DWORD length, BOOL searchStartOfImage = TRUE);
  // The same bytes as the last call's, with more behind them (`data` may have moved, the bytes
  // at each offset stay): a call that stopped inside a picture's header or body goes on from
  // where it stopped, so that no byte is searched or copied twice. Any other call starts over
  // as SetInput does. TRUE when the call goes on.
  BOOL ContinueInput(const BYTE* data, DWORD length);
  // In the playback modes: more of the answer may follow the bytes handed in (TRUE while it is
  // being read), or they are all it holds (FALSE, from the start), and a picture still open
  // ends with them. Kept until changed.
  void SetAnswerGoesOn(BOOL goesOn) { m_answerGoesOn = goesOn; }

  // 1 when a complete picture is in the picture buffer, else 0.
  int AnalyzeHttpSession();

  const BYTE* Picture() const { return m_picture; }
  DWORD PictureLength() const { return m_pictureLength; }
  // Where the call stopped, from the data start: behind a picture, the first byte after it
  // (the next boundary, or what precedes it when the picture left before its boundary
  // arrived), which the caller carries over to the next call.
  DWORD Position() const { return m_position; }
  // The last picture left before the boundary behind it arrived: nothing after it may be in
  // yet, and the stream goes on.
  BOOL EndedBeforeBoundary() const { return m_endedBeforeBoundary; }
  DWORD DataLength() const { return m_dataLength; }
  State GetState() const { return m_state; }
  Outcome LastOutcome() const { return m_outcome; }
  // kEndMarker when the last call met it, else 0.
  BYTE EndMarker() const { return m_endMarker; }
  const JpegFrameHeader& Header() const { return m_header; }
  // The tag list of the picture's first comment segment, inside the picture (length 0 when the
  // picture has no frame header).
  const BYTE* TagBlock() const { return m_picture + m_tagBlockOffset; }
  DWORD TagBlockLength() const { return m_tagBlockLength; }

  // Blob tags 14, 15, 24, 32 by index 0..3. A copy made from the picture just found is carried
  // until taken: the caller then owns the bytes (delete[]). FALSE when none is carried.
  BOOL IsBlobCarried(int index) const;
  BOOL TakeBlob(int index, BYTE** data, DWORD* length);

  // The steps, offsets counted from the data start.
  // Finds the boundary at or after *position, ending before `end` with at least one byte
  // behind it; 0 (position 0) when there is none.
  BOOL FindBoundary(DWORD* position, DWORD end) const;
  // Looks for 0xFF 0xD8 on at most kMarkerSearchBytes positions from `position`. 1 with the
  // count of bytes before it; else 0 with the count of tries left unused.
  BOOL ScanJpegMarkers(DWORD position, DWORD end, DWORD* count);
  // Walks the tag list of one comment segment into the frame header record: a tag starts only
  // inside [start, end) (the segment's last two bytes start no tag), but it may be read as far
  // as `segmentEnd`, the segment's last byte + 1, since devices that fill the segment with tags
  // put the last tag, or the head of the empty tag that closes the list, there. 1; 0 when a
  // tag is malformed or runs past the segment, which then leaves the record as it was before
  // the walk. `walkedEnd` (when given) gets where the tags read end.
  int ParseHeaderTags(const BYTE* start, const BYTE* end, const BYTE* segmentEnd, BOOL timeTaken,
                      const BYTE** walkedEnd = nullptr);

 private:
  struct BlobTag {
    BOOL pending = FALSE;
    DWORD currentLength = 0;
    BYTE* copy = nullptr;
    DWORD copyLength = 0;
    BYTE carried = 0;
  };

  enum class Step { kContinue, kEnd };
  Step BoundaryStep(int* result);
  Step StartOfImageStep(int* result);
  Step SkipPartWithoutPicture(int* result);
  Step CommentSegmentStep(int* result);
  Step PictureBodyStep(int* result);
  void AcceptBlobTag(int index, const BYTE* tag, DWORD length, IExtDataSink* sink);
  void AnnounceBlobTags();
  BOOL AppendToPicture(const BYTE* bytes, DWORD count);
  BOOL AppendBodyUpTo(DWORD end);
  void EnterBody();
  BOOL CompleteBeforeBoundary();
  BOOL PlaybackPictureComplete();
  BOOL OwnEnd(DWORD* end, DWORD* jpegEnd);
  DWORD DeclaredPartEnd(DWORD headers, DWORD marker) const;
  DWORD BodyEnd(DWORD from, DWORD boundary, BOOL beforeBoundary) const;
  void ResetAll(Outcome outcome);
  LONG StreamMode() const;
  DWORD Available() const { return m_dataLength - m_position; }

  IJpegAnalyzeOwner* m_owner = nullptr;
  const BYTE* m_data = nullptr;
  DWORD m_dataLength = 0;
  BOOL m_searchStartOfImage = TRUE;
  BYTE* m_picture = nullptr;
  DWORD m_pictureLength = 0;
  State m_state = kBoundary;
  DWORD m_position = 0;
  BOOL m_boundaryAtPosition = FALSE;  // the part being analysed began at a boundary
  DWORD m_pictureStart = 0;           // offset of the picture's start-of-image marker
  DWORD m_bodyStart = 0;              // offset of the picture body (behind its header)
  DWORD m_declaredEnd = 0;            // offset where the part's Content-Length ends it; 0: none
  DWORD m_boundarySearch = 0;         // offset where the body's boundary search goes on
  BOOL m_atSegmentLength = TRUE;      // in kCommentSegment: at a length field, else at a marker
  BOOL m_endedBeforeBoundary = FALSE;
  BOOL m_continuing = FALSE;          // the call goes on from the last one (ContinueInput)
  BOOL m_answerGoesOn = FALSE;       // playback: more of the answer may follow the data
  CJpegEndFinder m_endFinder;
  Outcome m_outcome = Outcome::kNeedMore;
  BYTE m_endMarker = 0;
  JpegFrameHeader m_header{};
  DWORD m_tagBlockOffset = 0;
  DWORD m_tagBlockLength = 0;
  BlobTag m_blobs[4];
};

// Reads the picture's JPEG header (no pixels are decoded): 1 with its size, 0 when the
// library reports an error.
int ProbeJpegSize(const BYTE* data, DWORD length, LONG* width, LONG* height);
