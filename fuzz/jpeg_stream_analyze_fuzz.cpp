// The multipart picture analyser over arbitrary bytes, driven as the receive thread drives it:
// the input arrives in chunks while the answer goes on, a call that stopped inside a picture
// goes on with the next chunk, a picture's trailing bytes start afresh, dropped data is
// cleared, the answer's end finishes a playback picture still open, and every picture's header
// is probed.
// First input byte: stream mode (low 3 bits) and whether a tag sink is set; second: chunk size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "jpeg/http_receiver/stream/jpeg_stream_analyze.h"

namespace {

class Owner : public IJpegAnalyzeOwner {
 public:
  LONG AnalyzerStreamMode() override { return mode; }
  IExtDataSink* AnalyzerTagSink() override { return sink; }
  void AnalyzerSetCodecFlag(LONG flag) override { codec = flag; }
  void AnalyzerSetCurrentHeader(const JpegFrameHeader& header) override { last = header; }
  LONG mode = 1;
  IExtDataSink* sink = nullptr;
  LONG codec = 0;
  JpegFrameHeader last{};
};

class Sink : public IExtDataSink {
 public:
  void STDMETHODCALLTYPE Reserved1() override {}
  void STDMETHODCALLTYPE OnDataBlockByTime(BYTE*, LONG, LONG) override { ++calls; }
  void STDMETHODCALLTYPE OnDataBlockByCounter(BYTE*, LONG, LONG) override { ++calls; }
  int calls = 0;
};

constexpr LONG kModes[8] = {1, 1, 2, 5, 8, 3, 0, 7};

// One analyser for the whole run, as one lives for a receive thread's lifetime.
CJpegStreamAnalyze& Analyzer() {
  static CJpegStreamAnalyze* analyzer = new CJpegStreamAnalyze();
  return *analyzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Owner owner;
  Sink sink;
  owner.mode = kModes[data[0] & 7];
  if (data[0] & 8) owner.sink = &sink;
  static const size_t kChunks[8] = {1, 3, 61, 512, 1460, 4096, 16384, 65536};
  const size_t chunk = kChunks[data[1] & 7];
  data += 2;
  size -= 2;

  CJpegStreamAnalyze& analyzer = Analyzer();
  analyzer.SetOwner(&owner);
  analyzer.SetAnswerGoesOn(TRUE);
  std::vector<BYTE> buffer;
  analyzer.SetInput(nullptr, 0);  // a new connection
  // Takes every picture the buffered bytes complete.
  auto analyze = [&](bool fresh) {
    for (int rounds = 0; rounds < 1000 && !buffer.empty(); ++rounds, fresh = true) {
      if (fresh) {
        analyzer.SetInput(buffer.data(), static_cast<DWORD>(buffer.size()));
      } else {
        analyzer.ContinueInput(buffer.data(), static_cast<DWORD>(buffer.size()));
      }
      if (analyzer.AnalyzeHttpSession() != 1) {
        if (analyzer.LastOutcome() == CJpegStreamAnalyze::Outcome::kDropped) buffer.clear();
        return;
      }
      LONG width = 0;
      LONG height = 0;
      ProbeJpegSize(analyzer.Picture(), analyzer.PictureLength(), &width, &height);
      for (int i = 0; i < 4; ++i) {
        BYTE* blob = nullptr;
        DWORD length = 0;
        if (analyzer.TakeBlob(i, &blob, &length)) delete[] blob;
      }
      const DWORD consumed = analyzer.Position();
      if (consumed == 0 || consumed > buffer.size()) {
        buffer.clear();
        return;
      }
      buffer.erase(buffer.begin(), buffer.begin() + consumed);
    }
  };
  for (size_t at = 0; at < size; at += chunk) {
    const size_t take = size - at < chunk ? size - at : chunk;
    bool fresh = false;
    if (buffer.size() + take > CJpegStreamAnalyze::kPictureBufferBytes) {  // the thread's buffer limit
      buffer.clear();
      fresh = true;
    }
    buffer.insert(buffer.end(), data + at, data + at + take);
    analyze(fresh);
  }
  analyzer.SetAnswerGoesOn(FALSE);  // the device ended the answer
  analyze(false);
  analyzer.SetOwner(nullptr);
  return 0;
}
