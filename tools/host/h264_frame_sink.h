// The rtph264 command's sink: takes the H.264 handlers' frames (the frame samples of "H264 RTP
// RPH QX", or the descriptors of "H264 RTP RPH Stream", whose copies it frees as their
// receiver), writes the NAL units to a file as an Annex B stream and prints a line a frame.
#pragma once

#include <streams.h>

#include <cstdio>
#include <string>

struct IH264RphSettings;

class CH264FrameSink : public CBaseFilter {
 public:
  // `settings` is asked for the picture size (no reference is kept on it).
  CH264FrameSink(FILE* out, bool descriptors, IH264RphSettings* settings, bool quiet);
  ~CH264FrameSink() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  IPin* InputPin();

  LONG Frames() const;
  LONG KeyFrames() const;
  LONG Marked() const;           // frames whose trailer byte says something was lost
  double IntervalMs() const;     // the mean distance of the frames' RTP times
  LONGLONG Bytes() const;

 private:
  class Pin;
  friend class Pin;
  HRESULT Take(IMediaSample* sample);

  CCritSec lock_;
  mutable CCritSec statsLock_;
  Pin* pin_;
  FILE* out_;
  bool descriptors_;
  IH264RphSettings* settings_;
  bool quiet_;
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
