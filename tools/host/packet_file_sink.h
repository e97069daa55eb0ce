// A sink for a pin of RTP packet samples: every packet goes into a file as
// [16-bit big-endian length][packet], the capture format the tests' fixtures use, and is
// counted. Empty samples (a source's wake-up with nothing queued) are counted apart.
#pragma once

#include <streams.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

class PacketFileSink : public CBaseFilter {
 public:
  // `path` empty: the packets are counted only.
  explicit PacketFileSink(const std::string& path);
  ~PacketFileSink() override;

  bool Opened() const { return path_.empty() || file_ != nullptr; }
  long Packets() const { return packets_.load(); }
  long long Bytes() const { return bytes_.load(); }
  IPin* InputPin() const;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

 private:
  class Pin;
  friend class Pin;
  HRESULT Write(IMediaSample* sample);

  CCritSec filterLock_;
  CCritSec writeLock_;
  std::string path_;
  FILE* file_ = nullptr;
  std::atomic<long> packets_{0};
  std::atomic<long long> bytes_{0};
  std::unique_ptr<Pin> pin_;
};
