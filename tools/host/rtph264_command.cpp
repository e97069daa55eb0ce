// lumora-host rtph264 --packets FILE [--out FILE.h264] [--stream] [--reorder MS]
//                     [--payload-type N] [--realtime] [--quiet] [--module PATH]
// Feeds the packets of a packet file ([16-bit big-endian length][RTP packet] repeated, as the
// capture scripts write them) from this thread into "H264 RTP RPH QX" (or, with --stream,
// "H264 RTP RPH Stream") made from the module, writes the rebuilt stream to the output file,
// prints a line a frame (bytes, key frame, lost packets, picture size, RTP time step) and, at
// the end, the frames, key frames, picture size and frame interval.
#include "rtph264_command.h"

#include <dshow_pins.h>
#include <objbase.h>
#include <streams.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "h264_frame_sink.h"
#include "lumora/class_ids.h"
#include "lumora/h264_rtp_rph.h"
#include "module_handle.h"
#include "rtp_packets/packet_file.h"
#include "rtp_packets/packet_pusher.h"

namespace {

struct Options {
  std::string packets;
  std::string out = "rtph264-out.h264";
  std::string module;
  bool stream = false;
  bool realtime = false;
  bool quiet = false;
  long reorder = 0;
  long payloadType = -1;
};

int Usage() {
  std::fprintf(stderr,
               "usage: lumora-host rtph264 --packets FILE [--out FILE.h264] [--stream] [--reorder MS]\n"
               "                           [--payload-type N] [--realtime] [--quiet] [--module PATH]\n");
  return 2;
}

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--packets" && more) o->packets = argv[++i];
    else if (a == "--out" && more) o->out = argv[++i];
    else if (a == "--module" && more) o->module = argv[++i];
    else if (a == "--reorder" && more) o->reorder = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--payload-type" && more) o->payloadType = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--stream") o->stream = true;
    else if (a == "--realtime") o->realtime = true;
    else if (a == "--quiet") o->quiet = true;
    else return false;
  }
  return !o->packets.empty();
}

// The payload type of the first packet that looks like RTP.
long FirstPayloadType(const std::vector<rtp_packets::Packet>& packets) {
  for (const auto& p : packets) {
    if (p.size() >= 12 && (p[0] >> 6) == 2) return p[1] & 0x7F;
  }
  return 98;
}

uint32_t Timestamp(const rtp_packets::Packet& p) {
  return p.size() >= 12 ? (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7] : 0;
}

struct Graph {
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  ~Graph() {
    if (control != nullptr) {
      control->Stop();
      control->Release();
    }
    if (graph != nullptr) graph->Release();
  }
};

}  // namespace

int RunRtpH264(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) return Usage();
  std::vector<rtp_packets::Packet> packets;
  std::string error;
  if (!rtp_packets::ReadPacketFile(o.packets, &packets, &error)) {
    std::fprintf(stderr, "rtph264: %s\n", error.c_str());
    return 1;
  }
  ModuleHandle module(o.module);
  if (!module.Loaded()) {
    std::fprintf(stderr, "rtph264: cannot load %s\n", module.Path().c_str());
    return 1;
  }
  IUnknown* object = nullptr;
  if (FAILED(module.Create(o.stream ? CLSID_H264RtpRphStream : CLSID_H264RtpRphQx, &object)) || object == nullptr) {
    std::fprintf(stderr, "rtph264: the module made no H.264 handler\n");
    return 1;
  }
  IBaseFilter* handler = nullptr;
  IH264RphSettings* settings = nullptr;
  object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&handler));
  object->QueryInterface(o.stream ? IID_IH264RtpRphStream : IID_IH264RTPRPH, reinterpret_cast<void**>(&settings));
  object->Release();
  if (handler == nullptr || settings == nullptr) return 1;
  const long payloadType = o.payloadType >= 0 ? o.payloadType : FirstPayloadType(packets);
  if (FAILED(settings->put_PayloadType(payloadType)) || FAILED(settings->put_ReorderTime(o.reorder))) {
    std::fprintf(stderr, "rtph264: payload type %ld or reorder time %ld refused\n", payloadType, o.reorder);
    return 2;
  }
  settings->put_QueueUpperLimit(10000);
  settings->put_TimeStampEnable(1);

  FILE* out = std::fopen(o.out.c_str(), "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "rtph264: cannot write %s\n", o.out.c_str());
    return 1;
  }
  int result = 1;
  {
    Graph g;
    auto* pusher = new rtp_packets::CRtpPacketPusher();
    pusher->AddRef();
    auto* sink = new CH264FrameSink(out, o.stream, settings, o.quiet);
    sink->AddRef();
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&g.graph))) &&
        SUCCEEDED(g.graph->AddFilter(pusher, u"Packets")) && SUCCEEDED(g.graph->AddFilter(handler, u"Handler")) &&
        SUCCEEDED(g.graph->AddFilter(sink, u"Frames")) &&
        SUCCEEDED(lumora::ConnectFirstPins(g.graph, pusher, handler)) &&
        SUCCEEDED(lumora::ConnectFirstPins(g.graph, handler, sink)) &&
        SUCCEEDED(g.graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g.control))) &&
        SUCCEEDED(g.control->Run())) {
      const auto begin = std::chrono::steady_clock::now();
      const uint32_t first = packets.empty() ? 0 : Timestamp(packets.front());
      for (const auto& packet : packets) {
        if (o.realtime) {
          // Paced by the RTP clock (90 kHz) from the first packet.
          const auto due = begin + std::chrono::microseconds(static_cast<int64_t>(
                                       static_cast<int32_t>(Timestamp(packet) - first)) * 100 / 9);
          std::this_thread::sleep_until(due);
        }
        pusher->Push(packet.data(), packet.size());
      }
      // The worker delivers what is queued; wait until a second passes without a frame.
      LONG seen = -1;
      for (int quiet = 0; quiet < 10;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const LONG now = sink->Frames();
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
      }
      LONG width = 0, height = 0;
      settings->get_PictureSize(&width, &height);
      std::printf("rtph264: %zu packets, %ld frames, %ld key frames, %ld with packets lost, picture %ldx%ld, "
                  "frame interval %.1f ms, %lld bytes to %s\n",
                  packets.size(), static_cast<long>(sink->Frames()), static_cast<long>(sink->KeyFrames()),
                  static_cast<long>(sink->Marked()), static_cast<long>(width), static_cast<long>(height),
                  sink->IntervalMs(), static_cast<long long>(sink->Bytes()), o.out.c_str());
      result = sink->Frames() > 0 ? 0 : 1;
    } else {
      std::fprintf(stderr, "rtph264: the graph could not be built or run\n");
    }
    if (g.control != nullptr) g.control->Stop();
    if (g.graph != nullptr) {
      g.graph->RemoveFilter(pusher);
      g.graph->RemoveFilter(handler);
      g.graph->RemoveFilter(sink);
    }
    pusher->Release();
    sink->Release();
  }
  std::fclose(out);
  settings->Release();
  handler->Release();
  return result;
}
