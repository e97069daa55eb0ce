/*
 * Writes a RIFF WAVE file whose length is not known at the start. Open writes a header with both
 * sizes zero, Append adds sample bytes and counts them, and Flush or Close goes back to fill in
 * the sizes from that count. The calls share one file position and one counter without a lock, so
 * callers must not overlap them.
 */
#include "sinks/wav_file_writer.h"

#include <cstring>
#include <vector>

namespace lumora::sinks {
namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr size_t kWaveFormatExSize = 18;  // WAVEFORMATEX without its extra bytes
constexpr size_t kPcmWaveFormatSize = 16;

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutTag(std::vector<uint8_t>& out, const char tag[4]) { out.insert(out.end(), tag, tag + 4); }

// The bytes of the "fmt " chunk body: 16 for PCM, the whole WAVEFORMATEX with its extra bytes
// otherwise (RIFF readers take cbSize from it).
bool FormatChunkBody(const uint8_t* format, size_t formatSize, std::vector<uint8_t>& body) {
  if (format == nullptr || formatSize < kPcmWaveFormatSize) return false;
  uint16_t tag = 0;
  std::memcpy(&tag, format, sizeof tag);
  size_t length = kPcmWaveFormatSize;
  // A format of 16 or 17 bytes is too short to hold cbSize, so only its first 16 bytes are
  // written, whatever the tag.
  if (tag != kWaveFormatPcm && formatSize >= kWaveFormatExSize) {
    uint16_t extra = 0;
    std::memcpy(&extra, format + 16, sizeof extra);
    length = kWaveFormatExSize + extra;
    // Here cbSize promises more bytes than the caller passed, and copying them would read past the
    // end of `format`.
    if (length > formatSize) return false;
  }
  body.assign(format, format + length);
  return true;
}

bool WriteLe32At(std::FILE* f, long offset, uint32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, f) == 4;
}

}  // namespace

WavFileWriter::~WavFileWriter() { Close(); }

bool WavFileWriter::Open(const std::string& path, const uint8_t* format, size_t formatSize) {
  // A file still open is finished first, even if the new format is then refused.
  Close();
  std::vector<uint8_t> body;
  if (!FormatChunkBody(format, formatSize, body)) return false;
  std::vector<uint8_t> header;
  PutTag(header, "RIFF");
  PutLe32(header, 0);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  PutLe32(header, static_cast<uint32_t>(body.size()));
  header.insert(header.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) header.push_back(0);  // RIFF chunks are word aligned
  PutTag(header, "data");
  PutLe32(header, 0);
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  // For PCM this is 20 + 16 + 8 = 44. The data size is the header's last four bytes, which is how
  // PatchSizes finds it.
  headerSize_ = static_cast<uint32_t>(header.size());
  dataBytes_ = 0;
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool WavFileWriter::Append(const uint8_t* data, size_t size) {
  if (file_ == nullptr) return false;
  // A RIFF size is 32 bits; a stream that would pass it is cut at the limit.
  if (dataBytes_ + size + headerSize_ > 0xFFFFFFF0ull) return false;
  if (size == 0) return true;
  if (std::fwrite(data, 1, size, file_) != size) return false;
  dataBytes_ += size;
  return true;
}

bool WavFileWriter::PatchSizes(bool padded) {
  // Remembers the end of the file so that Append can carry on there after a Flush.
  const long end = std::ftell(file_);
  const uint32_t data = static_cast<uint32_t>(dataBytes_);
  // The RIFF size leaves out its own 8-byte tag and size but counts the pad byte; the data size
  // does not count it. A 44-byte header with 5 data bytes and padding gives 44 - 8 + 5 + 1 = 42
  // and 5.
  const bool ok = WriteLe32At(file_, 4, headerSize_ - 8 + data + (padded ? data % 2 : 0)) &&
                  WriteLe32At(file_, static_cast<long>(headerSize_ - 4), data) &&
                  std::fseek(file_, end, SEEK_SET) == 0;
  return ok && std::fflush(file_) == 0;
}

bool WavFileWriter::Flush() { return file_ != nullptr && PatchSizes(false); }

bool WavFileWriter::Close() {
  if (file_ == nullptr) return true;
  bool ok = true;
  if (dataBytes_ % 2 != 0) ok = std::fputc(0, file_) != EOF;  // pad byte of an odd data chunk
  // `ok` doubles as the padded flag: if the pad byte could not be written, the RIFF size leaves it
  // out. PatchSizes stands before the &&, so the sizes are patched even after that failure.
  ok = PatchSizes(ok) && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace lumora::sinks
