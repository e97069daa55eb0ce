// The end of the playback graph: takes the receiver's JPEG pictures undecoded, as soon as they
// arrive (no clock: playback pictures carry recording times, far from the graph clock), and
// prints one line per picture with its recording time.
#pragma once

#include <dshow_sinks.h>

#include <atomic>

class PictureSink : public lumora::sinks::ClockedRenderer {
 public:
  PictureSink();

  // Pictures from the device, and every sample that arrived (the receiver's own marker too).
  int PicturesShown() const { return shown_; }
  int SamplesArrived() const { return arrived_; }

 protected:
  HRESULT CheckMediaType(const CMediaType* type) override;
  void Present(IMediaSample* sample, const CMediaType& type) override;

 private:
  std::atomic<int> shown_{0};
  std::atomic<int> arrived_{0};
};

// True when the picture starts with the device's frame header (a comment segment right after
// the start-of-image marker). The receiver's own end-of-batch picture has none.
bool CarriesFrameHeader(const BYTE* picture, LONG length);
