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

#include "graph_helpers.h"
#include "module_handle.h"
#include "payload_handler.h"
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
  PayloadHandlerOptions handlerOptions;
  handlerOptions.payloadType = o.payloadType >= 0 ? o.payloadType : FirstPayloadType(packets);
  handlerOptions.reorderMs = o.reorder;
  PayloadHandler handler;
  if (!handler.Make(module.Handle(), o.stream ? "h264-stream" : "h264", handlerOptions, &error)) {
    std::fprintf(stderr, "rtph264: %s\n", error.c_str());
    return 2;
  }
  CElementaryStreamSink* sink = handler.NewSink(o.quiet);
  if (!sink->WriteTo(o.out)) {
    std::fprintf(stderr, "rtph264: cannot write %s\n", o.out.c_str());
    sink->Release();
    return 1;
  }
  int result = 1;
  {
    Graph g;
    auto* pusher = new rtp_packets::CRtpPacketPusher();
    pusher->AddRef();
    if (SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&g.graph))) &&
        SUCCEEDED(g.graph->AddFilter(pusher, u"Packets")) && SUCCEEDED(g.graph->AddFilter(handler.Filter(), u"Handler")) &&
        SUCCEEDED(g.graph->AddFilter(sink, u"Frames")) &&
        SUCCEEDED(lumora::ConnectFirstPins(g.graph, pusher, handler.Filter())) &&
        SUCCEEDED(lumora::ConnectFirstPins(g.graph, handler.Filter(), sink)) &&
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
      WaitWhileArriving([sink] { return static_cast<int>(sink->Frames()); }, 1000, 120000);
      std::printf("rtph264: %zu packets, %s, %lld bytes to %s\n  play it: %s\n", packets.size(), sink->Figures().c_str(),
                  static_cast<long long>(sink->Bytes()), o.out.c_str(), sink->PlayCommand(o.out).c_str());
      result = sink->Frames() > 0 ? 0 : 1;
    } else {
      std::fprintf(stderr, "rtph264: the graph could not be built or run\n");
    }
    if (g.control != nullptr) g.control->Stop();
    if (g.graph != nullptr) {
      g.graph->RemoveFilter(pusher);
      g.graph->RemoveFilter(handler.Filter());
      g.graph->RemoveFilter(sink);
    }
    pusher->Release();
    sink->Release();
  }
  return result;
}
