// Rebuilding H.264 access units from RTP payloads (RFC 6184): single NAL unit packets, STAP-A
// aggregates and FU-A fragments become one frame of NAL units, each behind a 00 00 01 start
// code, closed by the packet with the marker bit. The NAL-unit order of each frame is checked
// so that a frame missing its parameter sets, or mixing pictures, is dropped rather than
// delivered broken; the frame error mark remembers drops and gaps for the next frame's
// trailer byte.
#pragma once

#include <windows.h>

#include <memory>

// Hears of every sequence parameter set that arrives as a NAL unit of its own (its bytes as
// the payload carries them: a start code first when the payloads carry start codes).
class IH264SpsListener {
 public:
  virtual void OnSequenceParameterSet(const BYTE* nal, LONG length) = 0;

 protected:
  ~IH264SpsListener() = default;
};

enum H264NalType : BYTE {
  kNalSliceNonIdr = 1,
  kNalSliceIdr = 5,
  kNalSei = 6,
  kNalSps = 7,
  kNalPps = 8,
  kNalDelimiter = 9,
  kNalEndOfSequence = 10,
  kNalEndOfStream = 11,
  kNalFiller = 12,
  kNalStapA = 24,
  kNalFuA = 28,
};

enum H264ErrorMark : BYTE {
  kH264FrameClean = 0,
  kH264PacketsSkipped = 1,
  kH264FrameDropped = 2,
};

class CH264FrameAssembler {
 public:
  static constexpr LONG kFrameBytes = 0x200000;

  enum class Result {
    kDropped,        // the packet could not be used (the frame was reset)
    kKept,           // part of the frame being built
    kFrameComplete,  // the marker bit closed the frame: Frame() holds it
  };

  CH264FrameAssembler();
  bool Ready() const { return frame_ != nullptr; }

  // One RTP payload. With `startCodeInput` the payload carries a start code before its NAL
  // header. `sps` (may be null) hears of sequence parameter sets.
  Result Add(const BYTE* payload, LONG length, bool marker, bool startCodeInput, IH264SpsListener* sps);

  const BYTE* Frame() const { return frame_.get(); }
  LONG FrameLength() const { return length_; }
  bool HasIdrSlice() const { return counts_.idr != 0; }

  // A worker started: nothing before counts as a completed frame.
  void Restart();
  // After a complete frame went out (or failed to): the next frame begins.
  void FrameDone();
  // A complete frame is not delivered (key-frame-only mode): frames of non-IDR slices are
  // refused until the next IDR frame.
  void DropCompletedFrame();

  BYTE ErrorMark() const { return errorMark_; }
  void SetErrorMark(BYTE mark) { errorMark_ = mark; }
  // 1 after a packet carrying an IDR slice, 0 after one carrying a non-IDR slice (type 1).
  BYTE KeyFrameFlag() const { return keyFrame_; }

 private:
  // NAL types seen in the frame so far.
  struct NalCounts {
    int delimiter, sps, pps, sei, idr, nonIdr, endOfSequence, endOfStream;
  };
  enum Check { kAccept = 0, kNewFrame = 1, kDropFrame = 2 };

  Check CheckNalType(BYTE type) const;
  bool BeginUnit(BYTE type);
  void ResetFrame();
  void DropFrame(BYTE mark);
  void Count(BYTE type);
  void NoteSliceKind(BYTE type);
  bool Append(const BYTE* data, LONG length);
  Result AddSingle(const BYTE* nal, LONG length, const BYTE* startCode, LONG startCodeLength, bool marker,
                   IH264SpsListener* sps);
  Result AddAggregate(const BYTE* payload, LONG length, bool marker, IH264SpsListener* sps);
  Result AddFragment(const BYTE* payload, LONG length, LONG offset, bool marker);
  Result Drop();

  std::unique_ptr<BYTE[]> frame_;
  LONG length_ = 0;
  bool fragmentOpen_ = false;
  NalCounts counts_{};
  bool previousCompleted_ = false;
  BYTE errorMark_ = kH264FrameClean;
  BYTE keyFrame_ = 0;
};

// The position just behind the first 00 00 01 in `payload`, or 0 when there is none.
LONG FindH264StartCode(const BYTE* payload, LONG length);
