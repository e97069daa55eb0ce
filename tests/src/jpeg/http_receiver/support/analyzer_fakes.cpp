#include "analyzer_fakes.h"

namespace jpeg_live_test {

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Be16(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
Bytes Be32(uint32_t v) { return Concat({Be16(static_cast<uint16_t>(v >> 16)), Be16(static_cast<uint16_t>(v))}); }

Bytes Tag(uint16_t type, const Bytes& value) {
  return Concat({Be16(type), Be16(static_cast<uint16_t>(value.size() + 4)), value});
}

Bytes TimeTag(uint16_t type, uint32_t seconds, uint8_t sign, uint8_t hours, uint8_t minutes, uint8_t summer) {
  return Tag(type, Concat({Be32(seconds), Bytes{sign, hours, minutes, summer}}));
}

Bytes FakePicture(const Bytes& tags, size_t body, size_t spare) {
  Bytes out = {0xFF, 0xD8};
  if (!tags.empty()) {
    out = Concat({out, Bytes{0xFF, 0xFE}, Be16(static_cast<uint16_t>(tags.size() + 2 + spare)), tags, Bytes(spare, 0)});
  }
  out.insert(out.end(), {0xFF, 0xDB});
  for (size_t i = 0; i < body; ++i) out.push_back(static_cast<uint8_t>(0x20 + i % 64));
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes Part(const Bytes& picture, const std::string& headers) {
  return Concat({ToBytes("--myboundary\r\n" + headers + "\r\n"), picture, ToBytes("\r\n")});
}

void StreamFeeder::Feed(const uint8_t* data, size_t size) {
  buffer_.insert(buffer_.end(), data, data + size);
  AnalyzeBuffered();
}

void StreamFeeder::FeedInChunks(const Bytes& stream, size_t chunk) {
  for (size_t at = 0; at < stream.size(); at += chunk) Feed(stream.data() + at, std::min(chunk, stream.size() - at));
}

void StreamFeeder::EndAnswer() {
  analyzer_.SetAnswerGoesOn(FALSE);
  if (!buffer_.empty()) AnalyzeBuffered();
}

void StreamFeeder::AnalyzeBuffered() {
  BOOL fresh = FALSE;
  for (;;) {
    // As the receive thread does: a call that stopped inside a picture goes on with the bytes
    // that came since; the bytes behind a picture start afresh.
    if (fresh) {
      analyzer_.SetInput(buffer_.data(), static_cast<DWORD>(buffer_.size()));
    } else {
      analyzer_.ContinueInput(buffer_.data(), static_cast<DWORD>(buffer_.size()));
    }
    const int found = analyzer_.AnalyzeHttpSession();
    if (found == 1) {
      pictures_.emplace_back(analyzer_.Picture(), analyzer_.Picture() + analyzer_.PictureLength());
      beforeBoundary_.push_back(analyzer_.EndedBeforeBoundary() != FALSE);
      buffer_.erase(buffer_.begin(), buffer_.begin() + analyzer_.Position());
      if (buffer_.empty()) return;  // nothing behind the picture: the next bytes are read first
      fresh = TRUE;
      continue;
    }
    if (analyzer_.LastOutcome() == CJpegStreamAnalyze::Outcome::kDropped) {
      ++drops_;
      buffer_.clear();
    }
    return;
  }
}

}  // namespace jpeg_live_test
