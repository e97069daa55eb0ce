// RTP packets from an input pin to UDP on loopback, the same packets on both sides:
//   module     a push source (the caller's thread delivering each packet as an upstream
//              streaming thread does) -> "DOVL RTP Sender", which copies each packet into its
//              queue and sends it from its RTP send thread with its own SSRC; the module
//              loaded as a host loads it;
//   GStreamer  appsrc (each packet copied into a buffer, blocking when its queue is full) ->
//              udpsink, in this process.
// Both send to a bound socket on loopback that nobody reads (the kernel drops what its buffer
// cannot hold, at the same cost for both). The module's queue keeps at most 2,048 packets, so
// its producer sleeps while it is more than 1,024 packets ahead of the sender, as appsrc's
// blocking holds GStreamer's (whose queue holds as many bytes). Each side runs several rounds, the sides interleaved; printed are the medians with
// the spread of the rounds of packets per second and of CPU time of the whole process per
// packet, and the ratios with the side they favour. Prints; asserts nothing.
#include <benchmark/benchmark.h>
#include <streams.h>

#include <dshow_pins.h>
#include <initguid.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lumora/class_ids.h"
#include "lumora/rtp_sender.h"
#include "lumora/media_types.h"
#include "bench_module.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "push_source.h"

namespace {

constexpr int kPackets = 100000;
constexpr int kRounds = 5;
constexpr size_t kPacketBytes = 172;  // 20 ms of mu-law
constexpr DWORD kAhead = 1024;  // packets the producer may be ahead of the sender
constexpr int kLook = 256;      // packets between two looks

HMODULE g_module = nullptr;

std::vector<std::vector<BYTE>> Packets() {
  std::vector<std::vector<BYTE>> packets(kPackets, std::vector<BYTE>(kPacketBytes, 0xD5));
  for (int i = 0; i < kPackets; ++i) {
    std::vector<BYTE>& p = packets[i];
    p[0] = 0x80;
    p[1] = 0;
    p[2] = static_cast<BYTE>(i >> 8);
    p[3] = static_cast<BYTE>(i);
    const DWORD timestamp = static_cast<DWORD>(i) * 160;
    for (int b = 0; b < 4; ++b) p[4 + b] = static_cast<BYTE>(timestamp >> (24 - 8 * b));
  }
  return packets;
}

// A socket on loopback at an even port, bound so that nothing answers the packets with ICMP.
struct Sink {
  int fd = -1;
  int port = 0;
  Sink() {
    for (int candidate = 46000; candidate < 60000 && port == 0; candidate += 2) {
      fd = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(candidate));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        port = candidate;
      } else {
        close(fd);
      }
    }
  }
  ~Sink() { close(fd); }
};

struct Figures {
  std::vector<double> packetsPerSecond[2];
  std::vector<double> cpuMicrosPerPacket[2];
  std::vector<double> wallMicrosPerPacket[2];
};
enum { kModule, kGstreamer };

struct Run {
  bool ok = false;
  double wall = 0;
  double cpu = 0;
};

Run RunModule(const std::vector<std::vector<BYTE>>& packets, int port) {
  Run run;
  IGraphBuilder* graph = nullptr;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
  IUnknown* object = bench::CreateFromModule<IUnknown>(g_module, CLSID_DovlRtpSender, IID_IUnknown);
  if (graph == nullptr || object == nullptr) return run;
  IBaseFilter* filter = nullptr;
  IDOVLSend_DOVLRTPSender* sender = nullptr;
  object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  object->QueryInterface(IID_IDOVLSend_DOVLRTPSender, reinterpret_cast<void**>(&sender));
  CMediaType type;
  type.SetType(&MEDIATYPE_Stream);
  type.SetSubtype(&MEDIASUBTYPE_RtpPacket);
  auto* source = new rtp_test::PushSource(type, 2048, 8);
  source->AddRef();
  graph->AddFilter(source, u"Source");
  graph->AddFilter(filter, u"Sender");
  IMediaControl* control = nullptr;
  graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  if (SUCCEEDED(lumora::ConnectFirstPins(graph, source, filter)) && SUCCEEDED(sender->put_Multicast(0)) &&
      SUCCEEDED(sender->put_Address("127.0.0.1")) && SUCCEEDED(sender->put_Port(static_cast<ULONG>(port))) &&
      SUCCEEDED(control->Run()) && SUCCEEDED(sender->StartSend())) {
    const double cpu = bench::CpuSecondsOfSelf();
    const double start = bench::NowSeconds();
    DOVLSendSenderInfo info{};
    bool pushed = true;
    for (int i = 0; i < kPackets && pushed; ++i) {
      // Every so often the producer looks how far ahead it is, and sleeps while that is more
      // than the queue should hold (a blocking push, as appsrc's, but without a wake-up).
      if (i % kLook == 0) {
        for (sender->GetSenderInfo(&info); static_cast<DWORD>(i) - info.packetCount > kAhead; sender->GetSenderInfo(&info)) {
          Sleep(1);
        }
      }
      pushed = source->Push(packets[i]) == S_OK;
    }
    for (sender->GetSenderInfo(&info); pushed && info.packetCount < static_cast<DWORD>(kPackets); sender->GetSenderInfo(&info)) {
      Sleep(1);
    }
    run.wall = bench::NowSeconds() - start;
    run.cpu = bench::CpuSecondsOfSelf() - cpu;
    run.ok = pushed;
    sender->StopSend();
  }
  control->Stop();
  control->Release();
  graph->Release();
  sender->Release();
  filter->Release();
  object->Release();
  source->Release();
  return run;
}

Run RunGstreamer(const std::vector<std::vector<BYTE>>& packets, int port) {
  Run run;
  const std::string description = "appsrc name=src is-live=false block=true max-bytes=" + std::to_string(kPacketBytes * kAhead) +
                                  " caps=application/x-rtp,media=audio,clock-rate=8000,encoding-name=PCMU,payload=0 "
                                  "! udpsink host=127.0.0.1 port=" + std::to_string(port) + " sync=false async=false";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (pipeline == nullptr) {
    if (error != nullptr) g_error_free(error);
    return run;
  }
  GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  const double cpu = bench::CpuSecondsOfSelf();
  const double start = bench::NowSeconds();
  bool pushed = true;
  for (int i = 0; i < kPackets && pushed; ++i) {
    GstBuffer* buffer = gst_buffer_new_memdup(packets[i].data(), packets[i].size());
    pushed = gst_app_src_push_buffer(GST_APP_SRC(source), buffer) == GST_FLOW_OK;
  }
  gst_app_src_end_of_stream(GST_APP_SRC(source));
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message =
      gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  run.wall = bench::NowSeconds() - start;
  run.cpu = bench::CpuSecondsOfSelf() - cpu;
  run.ok = pushed && message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message != nullptr) gst_message_unref(message);
  gst_object_unref(bus);
  gst_object_unref(source);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return run;
}

void Record(Figures* figures, int side, const Run& run) {
  figures->packetsPerSecond[side].push_back(run.ok ? kPackets / run.wall : -1);
  figures->cpuMicrosPerPacket[side].push_back(run.ok ? run.cpu * 1e6 / kPackets : -1);
  figures->wallMicrosPerPacket[side].push_back(run.ok ? run.wall * 1e6 / kPackets : -1);
}

std::vector<std::string> g_report;

void BM_RtpPacketsToLoopback(benchmark::State& state) {
  const std::vector<std::vector<BYTE>> packets = Packets();
  Sink sink;
  Figures figures;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // Alternating who goes first, so that neither side always meets a warm or a cold cache.
      if (round % 2 == 0) {
        Record(&figures, kModule, RunModule(packets, sink.port));
        Record(&figures, kGstreamer, RunGstreamer(packets, sink.port));
      } else {
        Record(&figures, kGstreamer, RunGstreamer(packets, sink.port));
        Record(&figures, kModule, RunModule(packets, sink.port));
      }
    }
    state.SetIterationTime(1);
  }
  const char* names[2] = {"module", "GStreamer"};
  g_report.push_back(std::to_string(kPackets) + " packets of " + std::to_string(kPacketBytes) + " bytes, " +
                     std::to_string(kRounds) + " rounds; " + bench::MachineLoad());
  for (int side : {kModule, kGstreamer}) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-10s packets/s %s   CPU us/packet %s", names[side],
                  bench::Format(bench::Summarise(figures.packetsPerSecond[side]), 0).c_str(),
                  bench::Format(bench::Summarise(figures.cpuMicrosPerPacket[side])).c_str());
    g_report.push_back(line);
  }
  g_report.push_back("  time per packet, " + bench::LessIsBetter("module", figures.wallMicrosPerPacket[kModule], "GStreamer",
                                                                 figures.wallMicrosPerPacket[kGstreamer]));
  g_report.push_back("  CPU per packet, " + bench::LessIsBetter("module", figures.cpuMicrosPerPacket[kModule], "GStreamer",
                                                                figures.cpuMicrosPerPacket[kGstreamer]));
  state.counters["module_pps"] = bench::Summarise(figures.packetsPerSecond[kModule]).median;
  state.counters["gstreamer_pps"] = bench::Summarise(figures.packetsPerSecond[kGstreamer]).median;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gst_init(nullptr, nullptr);
  CoInitialize(nullptr);
  g_module = LoadLibraryA(bench::ModulePath().c_str());
  if (g_module == nullptr) {
    std::printf("the module %s could not be loaded\n", bench::ModulePath().c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("RtpPacketsToLoopback", BM_RtpPacketsToLoopback)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nRTP packets from an input pin to UDP on loopback, median [lowest..highest round];\n"
              "a ratio above 1 means GStreamer needs more than the module.\n");
  for (const std::string& line : g_report) std::printf("%s\n", line.c_str());
  FreeLibrary(g_module);
  CoUninitialize();
  return 0;
}
