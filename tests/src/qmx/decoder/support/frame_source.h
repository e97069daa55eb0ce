// A source of QMX frames for the decoder's tests and benchmark: one output pin of the QMX frame
// type (the shared enumeration the recorders' pins use), or of another video subtype (JPEG
// pictures for the JPEG decoder), and Push, which sends one sample from the caller's thread
// as an upstream streaming thread would and gives the downstream filter's answer.
#pragma once

#include <streams.h>

#include <memory>
#include <vector>

class FrameSource : public CBaseFilter {
 public:
  // Its allocator asks for `buffers` buffers of `bufferBytes` (the decoder takes the count).
  explicit FrameSource(LONG buffers = 5, LONG bufferBytes = 512 * 1024, const GUID* subtype = nullptr);
  ~FrameSource() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

  // One sample holding `bytes` (its actual data length); VFW_E_NOT_CONNECTED and the like
  // when it cannot be sent, else what the decoder's Receive answered.
  HRESULT Push(const std::vector<BYTE>& bytes);

 private:
  class Pin;
  CCritSec m_lock;
  std::unique_ptr<Pin> m_pin;
};

// A sink whose Receive holds every sample until Release (or 60 s), whatever the state of the
// graph: a renderer that does not let go, for the decoder's bounded wait for its worker.
class HoldingSink : public CBaseFilter {
 public:
  HoldingSink();
  ~HoldingSink() override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;
  // True once a Receive is being held; false after `timeoutMs`.
  bool WaitForHeld(DWORD timeoutMs);
  void ReleaseHeld();

 private:
  class Pin;
  CCritSec m_lock;
  std::unique_ptr<Pin> m_pin;
  HANDLE m_held = nullptr;
  HANDLE m_release = nullptr;
};
