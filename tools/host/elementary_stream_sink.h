// The end of the host's payload-handler graphs: takes the samples of an RTP payload handler of
// the module and writes them to a file as the elementary stream ffprobe and ffplay open: the
// H.264 handlers' frames (the frame samples of "H264 RTP RPH QX", or the descriptors of "H264
// RTP RPH Stream", whose copies it frees as their receiver) as Annex B, the frames of "Mp4 Rtp
// Rph QX" as an MPEG-4 Visual elementary stream, the sound of "G726 RTP RPH Filter" as G.726
// codewords packed as RFC 3551 section 4.5.4 says. It prints a line a frame (or sound sample)
// unless quiet, and keeps the figures: frames, key frames, frames with packets lost, picture
// size, frame interval, seconds of sound.
#pragma once

#include <streams.h>

#include <cstdio>
#include <functional>
#include <string>

enum class ElementaryStream { kH264, kH264Descriptors, kMpeg4, kG726 };

class CElementaryStreamSink : public CBaseFilter {
 public:
  // Asked for the handler's picture size at each frame (may be empty: 0 x 0).
  using PictureSize = std::function<void(LONG* width, LONG* height)>;

  CElementaryStreamSink(ElementaryStream stream, PictureSize pictureSize, bool quiet);
  ~CElementaryStreamSink() override;

  // The output file; false when it cannot be opened. Close ends it (the destructor also does).
  bool WriteTo(const std::string& path);
  void Close();

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  IPin* InputPin();

  LONG Frames() const;
  LONG KeyFrames() const;
  LONG Marked() const;           // frames whose trailer byte says something was lost
  double IntervalMs() const;     // the mean distance of the frames' times
  LONGLONG Bytes() const;
  // "N frames, K key frames, M with packets lost, picture WxH, frame interval F ms" for video,
  // "N sound samples, S s of sound at R kbit/s" for sound.
  std::string Figures() const;
  // The ffplay command line that plays `path` as this stream.
  std::string PlayCommand(const std::string& path) const;

 private:
  class Pin;
  friend class Pin;
  HRESULT Take(IMediaSample* sample);
  bool Video() const { return stream_ != ElementaryStream::kG726; }
  bool Accepts(const CMediaType* type);
  double SoundMs(LONGLONG bytes) const;

  CCritSec lock_;
  mutable CCritSec statsLock_;
  Pin* pin_;
  FILE* out_ = nullptr;
  ElementaryStream stream_;
  PictureSize pictureSize_;
  bool quiet_;
  LONG codeBits_ = 4;  // G.726: bits per codeword, from the connected format
  LONG frames_ = 0;
  LONG keyFrames_ = 0;
  LONG marked_ = 0;
  LONGLONG bytes_ = 0;
  REFERENCE_TIME firstTime_ = 0;
  REFERENCE_TIME lastTime_ = 0;
  REFERENCE_TIME previousTime_ = 0;
  bool timed_ = false;
  LONG width_ = 0;
  LONG height_ = 0;
};
