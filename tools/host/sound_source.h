// The host's own sound for `lumora-host send`: a tone or a WAV file (8 kHz, mono, 16-bit)
// encoded to G.726 at 32 kbit/s by spandsp (RFC 3551 packing, the first code word in the low
// bits of an octet), delivered by a source filter one 20 ms sample (80 bytes) at a time at the
// pace of live sound.
#pragma once

#include <streams.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 16-bit samples at 8 kHz, 160 (20 ms) at a time.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // FALSE at the end of the sound.
  virtual bool Next(int16_t (&samples)[160]) = 0;
};

// A sine of `frequency` Hz at half scale, for `seconds` (0: without end).
std::unique_ptr<PcmSource> MakeTone(double frequency, int seconds);
// The samples of a WAV file; nullptr with *error when it is no 8 kHz mono 16-bit PCM file.
std::unique_ptr<PcmSource> OpenWav(const std::string& path, std::string* error);

class CSoundSource : public CSource {
 public:
  // Starts with no reference.
  explicit CSoundSource(std::unique_ptr<PcmSource> pcm, HRESULT* phr);
  // True once the sound ended.
  bool Ended() const;

 private:
  class Stream;
  Stream* m_stream;  // owned by CSource
  CCritSec m_lock;
};
