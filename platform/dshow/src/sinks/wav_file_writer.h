// The audio renderer stand-in's output: a RIFF WAVE file written as blocks arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace lumora::sinks {

// A WAV file written as blocks arrive: the RIFF and data sizes are patched in when the writer
// is closed (and on every Flush), so the file is valid whenever it is closed.
class WavFileWriter {
 public:
  WavFileWriter() = default;
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;
  ~WavFileWriter();

  // `format` is the WAVEFORMATEX bytes of the stream (18 + cbSize); PCM streams are written
  // with the 16-byte PCMWAVEFORMAT form that RIFF readers expect for format tag 1.
  bool Open(const std::string& path, const uint8_t* format, size_t formatSize);
  bool Append(const uint8_t* data, size_t size);
  bool Flush();
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  uint64_t DataBytes() const { return dataBytes_; }

 private:
  bool PatchSizes(bool padded);

  std::FILE* file_ = nullptr;
  uint32_t headerSize_ = 0;
  uint64_t dataBytes_ = 0;
};

}  // namespace lumora::sinks
