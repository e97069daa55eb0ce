// QMX frames through the decoder's intake (DecodeQmxFrame), both picture paths: the decoder's
// output pin is connected to a capture sink so that the JPEG path finds its output sample and
// the worker delivers what the intake queues. The first input byte chooses the settings:
// bit 0 stretch, bit 1 bottom-up, bit 2 standard, bits 3-4 size index, bits 5-7 the output
// size; the rest is the frame, in a buffer of exactly its length.
#include <dshow_sinks.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qmx/core/decoder_core_context.h"
#include "qmx/decoder/qmx_decoder.h"

namespace {

struct Graph {
  CQmxDecoder* decoder = nullptr;
  lumora::sinks::CaptureSink* sink = nullptr;
};

Graph* MakeGraph() {
  auto* graph = new Graph;
  HRESULT hr = E_FAIL;
  graph->decoder = static_cast<CQmxDecoder*>(CQmxDecoder::CreateInstance(nullptr, &hr));
  graph->decoder->AddRef();
  graph->sink = new lumora::sinks::CaptureSink();
  graph->sink->AddRef();
  CMediaType rgb;
  graph->decoder->GetMediaType(0, &rgb);
  graph->decoder->GetPin(1)->Connect(graph->sink->GetPin(0), &rgb);
  graph->sink->Run(0);
  graph->decoder->Run(0);
  return graph;
}

const LONG kSizes[8][2] = {{720, 480}, {720, 576}, {360, 240}, {640, 480}, {714, 482}, {16, 16}, {1280, 960}, {181, 97}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DecoderCoreInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Graph* graph = MakeGraph();
  if (size < 1) return 0;
  const uint8_t settings = data[0];
  CQmxDecoder* decoder = graph->decoder;
  decoder->put_Stretch(settings & 1);
  decoder->put_BottomUp((settings >> 1) & 1);
  decoder->put_VideoSize((settings >> 2) & 1, (settings >> 3) & 3);
  decoder->put_OutputSize(kSizes[settings >> 5][0], kSizes[settings >> 5][1]);
  const std::vector<BYTE> frame(data + 1, data + size);
  decoder->DecodeQmxFrame(frame.empty() ? nullptr : frame.data(), static_cast<DWORD>(frame.size()));
  decoder->FlushQueue(1);
  graph->sink->ClearRecord();
  return 0;
}
