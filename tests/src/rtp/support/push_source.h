// A source filter for the RTP family's tests and benchmarks whose one output pin offers a given
// media type and delivers, on the caller's thread, each block of bytes it is handed: the way an
// upstream streaming thread calls the next filter's Receive, but driven by the test.
#pragma once

#include <streams.h>

#include <vector>

namespace rtp_test {

class PushSource : public CBaseFilter {
 public:
  // Starts with no reference; `bufferBytes` is the size its allocator is asked for.
  PushSource(const CMediaType& type, LONG bufferBytes = 65536, LONG buffers = 4);
  ~PushSource() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  IPin* OutputPin();

  // One sample holding `bytes` (at most the buffer size), delivered downstream; the downstream
  // pin's answer, or the allocator's failure.
  HRESULT Push(const BYTE* bytes, size_t length);
  HRESULT Push(const std::vector<BYTE>& bytes) { return Push(bytes.data(), bytes.size()); }

 private:
  class Pin;
  CCritSec m_lock;
  Pin* m_pin;
};

}  // namespace rtp_test
