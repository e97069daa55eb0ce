// Stand-ins for the analyser's owner and the host's tag sink, and a feeder that drives the
// analyser the way the receive thread does (accumulate, analyse, carry over, drop).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"

namespace jpeg_live_test {

struct SinkCall {
  int method;  // 2 or 3
  bool hasBlock;
  LONG stamp;
  LONG length;
  bool operator==(const SinkCall&) const = default;
};

class RecordingSink : public IExtDataSink {
 public:
  void STDMETHODCALLTYPE Reserved1() override {}
  void STDMETHODCALLTYPE OnDataBlockByTime(BYTE* block, LONG stamp, LONG length) override {
    calls.push_back({2, block != nullptr, stamp, length});
  }
  void STDMETHODCALLTYPE OnDataBlockByCounter(BYTE* block, LONG stamp, LONG length) override {
    calls.push_back({3, block != nullptr, stamp, length});
  }
  std::vector<SinkCall> calls;
};

class FakeOwner : public IJpegAnalyzeOwner {
 public:
  LONG AnalyzerStreamMode() override { return mode; }
  IExtDataSink* AnalyzerTagSink() override { return sink; }
  void AnalyzerSetCodecFlag(LONG flag) override { codecFlag = flag; }
  void AnalyzerSetCurrentHeader(const JpegFrameHeader& h) override {
    header = h;
    ++headerUpdates;
  }
  LONG mode = 1;
  IExtDataSink* sink = nullptr;
  LONG codecFlag = 0;
  JpegFrameHeader header{};
  int headerUpdates = 0;
};

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);
// A minimal picture: SOI, optional comment segment with `tags` followed by `spare` unused
// bytes (most devices leave two; some fill the segment with tags), `body` filler bytes, EOI.
Bytes FakePicture(const Bytes& tags, size_t body = 32, size_t spare = 2);
Bytes Tag(uint16_t type, const Bytes& value);
Bytes TimeTag(uint16_t type, uint32_t seconds, uint8_t sign, uint8_t hours, uint8_t minutes, uint8_t summer);
Bytes Be16(uint16_t v);
Bytes Be32(uint32_t v);
// "--myboundary\r\n" + headers + "\r\n" + picture + "\r\n".
Bytes Part(const Bytes& picture, const std::string& headers = "Content-Type: image/jpeg\r\n");

// Drives an analyser over a stream fed in chunks, as the receive thread does (a picture left
// unfinished by one chunk goes on with the next).
class StreamFeeder {
 public:
  explicit StreamFeeder(CJpegStreamAnalyze& analyzer) : analyzer_(analyzer) {}
  // Appends the chunk and takes every picture it completes.
  void Feed(const uint8_t* data, size_t size);
  void FeedInChunks(const Bytes& stream, size_t chunk);
  // The device ended the answer: the bytes fed are all it holds (playback modes).
  void EndAnswer();
  const std::vector<Bytes>& Pictures() const { return pictures_; }
  // Per picture: it left before the boundary behind it arrived.
  const std::vector<bool>& BeforeBoundary() const { return beforeBoundary_; }
  int Drops() const { return drops_; }

 private:
  void AnalyzeBuffered();
  CJpegStreamAnalyze& analyzer_;
  Bytes buffer_;
  std::vector<Bytes> pictures_;
  std::vector<bool> beforeBoundary_;
  int drops_ = 0;
};

}  // namespace jpeg_live_test
