// H.264 over RTP to frames, the same packets on every side: 6 s of ffmpeg's libx264 at
// 1920x1080 and 8 Mbit/s as ffmpeg's RTP muxer sent it (single NAL units, STAP-A, FU-A).
//   module        the packet pusher -> "H264 RTP RPH QX" (made from the module as a host makes
//                 it) -> a counting sink: Receive copies each packet into the handler's queue on
//                 the calling thread, the handler's worker rebuilds and delivers the frames;
//   module work   the same handler's engine (its core and H.264 rules, linked in) on the
//                 calling thread, each packet queued and handled at once: the handler's work
//                 without the hand-off from Receive's thread to the worker's;
//   rtph264depay  GStreamer's depayloader fed with gst_pad_push from the calling thread into a
//                 capsfilter (byte-stream, whole access units) and a fakesink, all on that
//                 thread, as the module is fed;
//   bare          the work itself and nothing around it: the RTP header, FU-A reassembly, STAP-A
//                 split, start codes, one copy per payload, a frame at each marker.
// Each side is timed from the first packet pushed to the last frame out; also timed is each
// side's feed alone (our pusher into a counting sink, GStreamer's pushes into a fakesink),
// which is the cost of being fed, not of the work. Printed: packets a second and CPU time of
// every thread per packet, medians of interleaved rounds with their spread, and the ratios.
// Prints; asserts nothing.
#include <dshow_pins.h>
#include <initguid.h>

#include <benchmark/benchmark.h>
#include <streams.h>

#include <gst/gst.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../include/lumora/class_ids.h"
#include "../include/lumora/h264_rtp_rph.h"
#include "../include/lumora/media_types.h"
#include "bench_module.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "rtp/handlers/core/rph_packet_path.h"
#include "rtp/handlers/h264/h264_payload_rules.h"
#include "rtp_packets/packet_file.h"
#include "rtp_packets/packet_pusher.h"

namespace {

using Packets = std::vector<rtp_packets::Packet>;

int g_rounds = 7;
HMODULE g_module = nullptr;

struct Measured {
  double packetsPerSecond = -1;
  double cpuMicrosPerPacket = -1;
  size_t frames = 0;
};

// ---- the module ----

// {6E2B9A41-3C57-4F0B-8D22-91A7C4E5F038}
DEFINE_GUID(kCountingSinkClass, 0x6e2b9a41, 0x3c57, 0x4f0b, 0x8d, 0x22, 0x91, 0xa7, 0xc4, 0xe5, 0xf0, 0x38);

// Takes any sample and counts it; signals once `expected` have come.
class CountingSink : public CBaseFilter {
 public:
  explicit CountingSink(size_t expected)
      : CBaseFilter(NAME("counting sink"), nullptr, &lock_, kCountingSinkClass), expected_(expected) {
    HRESULT hr = S_OK;
    pin_ = new Pin(this, &lock_, &hr);
    done_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ~CountingSink() override {
    delete pin_;
    CloseHandle(done_);
  }
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? pin_ : nullptr; }
  bool Wait(DWORD ms) const { return WaitForSingleObject(done_, ms) == WAIT_OBJECT_0; }
  // Signals once `more` samples have come after this call.
  void ExpectMore(size_t more) {
    ResetEvent(done_);
    expected_ = more == SIZE_MAX ? SIZE_MAX : count_.load() + more;
  }
  size_t Count() const { return count_.load(); }

 private:
  class Pin : public CBaseInputPin {
   public:
    Pin(CountingSink* sink, CCritSec* lock, HRESULT* phr)
        : CBaseInputPin(NAME("counting pin"), sink, lock, phr, u"In"), sink_(sink) {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* sample) override {
      const HRESULT hr = CBaseInputPin::Receive(sample);
      if (hr == S_OK && ++sink_->count_ == sink_->expected_.load()) SetEvent(sink_->done_);
      return hr;
    }

   private:
    CountingSink* sink_;
  };
  CCritSec lock_;
  Pin* pin_;
  HANDLE done_;
  std::atomic<size_t> expected_;
  std::atomic<size_t> count_{0};
};

// The capture once to warm the handler (its buffers touched, its code and data cached), then
// the timed passes; `expected` frames of the timed passes, 0 for a first run that only counts.
Measured RunModule(const std::vector<Packets>& passes, size_t expected, bool feedOnly) {
  Measured m;
  IGraphBuilder* graph = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph)))) {
    return m;
  }
  auto* pusher = new rtp_packets::CRtpPacketPusher();
  pusher->AddRef();
  auto* sink = new CountingSink(SIZE_MAX);
  sink->AddRef();
  IBaseFilter* handler = feedOnly ? nullptr : bench::CreateFromModule<IBaseFilter>(g_module, CLSID_H264RtpRphQx, IID_IBaseFilter);
  IH264RTPRPH* settings = nullptr;
  if (handler != nullptr) {
    handler->QueryInterface(IID_IH264RTPRPH, reinterpret_cast<void**>(&settings));
    settings->put_PayloadType(passes[0][0][1] & 0x7F);
    settings->put_QueueUpperLimit(10000);  // the capture arrives faster than real time
  }
  IMediaControl* control = nullptr;
  bool built = SUCCEEDED(graph->AddFilter(pusher, u"pusher")) && SUCCEEDED(graph->AddFilter(sink, u"sink"));
  if (feedOnly) {
    built = built && SUCCEEDED(lumora::ConnectFirstPins(graph, pusher, sink));
  } else {
    built = built && handler != nullptr && SUCCEEDED(graph->AddFilter(handler, u"handler")) &&
            SUCCEEDED(lumora::ConnectFirstPins(graph, pusher, handler)) &&
            SUCCEEDED(lumora::ConnectFirstPins(graph, handler, sink));
  }
  if (built && SUCCEEDED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control))) &&
      SUCCEEDED(control->Run())) {
    auto push = [&](const Packets& packets) {
      for (const auto& packet : packets) pusher->Push(packet.data(), packet.size());
    };
    // Waits until `count` samples have come, or a second without one.
    auto settle = [&](size_t count) {
      size_t seen = SIZE_MAX;
      while (sink->Count() < count && sink->Count() != seen) {
        seen = sink->Count();
        for (int i = 0; i < 1000 && sink->Count() < count; ++i) Sleep(1);
      }
    };
    push(passes[0]);
    settle(feedOnly ? passes[0].size() : SIZE_MAX);
    const size_t warm = sink->Count();
    size_t packets = 0;
    for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
    sink->ExpectMore(expected == 0 ? SIZE_MAX : expected);
    const double cpu0 = bench::CpuSecondsOfSelf();
    const double wall0 = bench::NowSeconds();
    for (size_t i = 1; i < passes.size(); ++i) push(passes[i]);
    if (expected == 0) {
      settle(SIZE_MAX);
    } else {
      sink->Wait(60000);
    }
    const double wall = bench::NowSeconds() - wall0;
    const double cpu = bench::CpuSecondsOfSelf() - cpu0;
    m.frames = sink->Count() - warm;
    if (expected != 0 && m.frames == expected) {
      m.packetsPerSecond = static_cast<double>(packets) / wall;
      m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
    }
    control->Stop();
  }
  if (control != nullptr) control->Release();
  graph->RemoveFilter(pusher);
  graph->RemoveFilter(sink);
  if (handler != nullptr) graph->RemoveFilter(handler);
  if (settings != nullptr) settings->Release();
  if (handler != nullptr) handler->Release();
  pusher->Release();
  sink->Release();
  graph->Release();
  return m;
}

// ---- the module's engine on the calling thread ----

class CountingOutput final : public IRphOutput {
 public:
  CountingOutput() {
    CreateMemoryAllocator(&allocator_);
    ALLOCATOR_PROPERTIES request{2, 0x200004, 1, 0}, actual{};
    allocator_->SetProperties(&request, &actual);
    allocator_->Commit();
  }
  ~CountingOutput() {
    allocator_->Decommit();
    allocator_->Release();
  }
  HRESULT GetDeliveryBuffer(IMediaSample** sample) override { return allocator_->GetBuffer(sample, nullptr, nullptr, 0); }
  HRESULT Deliver(IMediaSample*) override {
    ++frames;
    return S_OK;
  }
  size_t frames = 0;

 private:
  IMemAllocator* allocator_ = nullptr;
};

DWORD NoTick() { return 0; }

class NoTimer final : public IRphReorderTimer {
 public:
  bool Arm(LONG) override { return true; }
};

Measured RunEngine(const std::vector<Packets>& passes) {
  Measured m;
  CountingOutput output;
  CRphRandomSource random("rtp_h264_bench_random");
  NoTimer timer;
  struct Parts {
    Parts(IRphOutput& output, CRphRandomSource& random)
        : core(rules, output, random, CH264PayloadRules::kDefaults), rules(core, nullptr, &NoTick) {}
    ~Parts() { core.Shutdown(); }
    CRphCore core;
    CH264PayloadRules rules;
  } parts(output, random);
  parts.core.Initialize(false);
  parts.core.PutPayloadType(passes[0][0][1] & 0x7F);
  CRphPacketPath path(parts.core, parts.rules, 0, &timer);
  parts.rules.WorkerStarted(false);
  auto run = [&](const Packets& packets) {
    for (const auto& packet : packets) {
      parts.core.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
      BYTE* data = nullptr;
      DWORD_PTR size = 0, extra = 0;
      parts.core.Queue().GetData(&data, &size, &extra);
      if (data != nullptr) path.HandleQueued(data, static_cast<LONG>(size));
    }
  };
  run(passes[0]);
  const size_t warm = output.frames;
  size_t packets = 0;
  for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
  const double cpu0 = bench::CpuSecondsOfSelf();
  const double wall0 = bench::NowSeconds();
  for (size_t i = 1; i < passes.size(); ++i) run(passes[i]);
  const double wall = bench::NowSeconds() - wall0;
  const double cpu = bench::CpuSecondsOfSelf() - cpu0;
  m.frames = output.frames - warm;
  m.packetsPerSecond = static_cast<double>(packets) / wall;
  m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
  return m;
}

// ---- GStreamer ----

GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer count) {
  ++*static_cast<size_t*>(count);
  return GST_PAD_PROBE_OK;
}

Measured RunGstreamer(const std::vector<Packets>& passes, bool feedOnly) {
  Measured m;
  GstElement* pipeline = gst_pipeline_new("bench");
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  g_object_set(sink, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE, nullptr);
  gst_bin_add(GST_BIN(pipeline), sink);
  GstElement* first = sink;
  if (!feedOnly) {
    GstElement* depay = gst_element_factory_make("rtph264depay", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstCaps* au = gst_caps_from_string("video/x-h264,stream-format=byte-stream,alignment=au");
    g_object_set(filter, "caps", au, nullptr);
    gst_caps_unref(au);
    gst_bin_add_many(GST_BIN(pipeline), depay, filter, nullptr);
    gst_element_link_many(depay, filter, sink, nullptr);
    first = depay;
  }
  size_t frames = 0;
  GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &frames, nullptr);
  gst_object_unref(sinkPad);
  GstPad* src = gst_pad_new("src", GST_PAD_SRC);
  GstPad* target = gst_element_get_static_pad(first, "sink");
  gst_pad_set_active(src, TRUE);
  gst_pad_link(src, target);
  gst_object_unref(target);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  gst_pad_push_event(src, gst_event_new_stream_start("bench"));
  char caps[160];
  std::snprintf(caps, sizeof caps, "application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload=%d",
                passes[0][0][1] & 0x7F);
  GstCaps* rtp = gst_caps_from_string(caps);
  gst_pad_push_event(src, gst_event_new_caps(rtp));
  gst_caps_unref(rtp);
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  gst_pad_push_event(src, gst_event_new_segment(&segment));

  auto push = [&](const Packets& packets) {
    for (const auto& packet : packets) gst_pad_push(src, gst_buffer_new_memdup(packet.data(), packet.size()));
  };
  push(passes[0]);  // warm, as the module is
  const size_t warm = frames;
  size_t packets = 0;
  for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
  const double cpu0 = bench::CpuSecondsOfSelf();
  const double wall0 = bench::NowSeconds();
  for (size_t i = 1; i < passes.size(); ++i) push(passes[i]);
  const double wall = bench::NowSeconds() - wall0;
  const double cpu = bench::CpuSecondsOfSelf() - cpu0;
  m.frames = frames - warm;
  m.packetsPerSecond = static_cast<double>(packets) / wall;
  m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_pad_set_active(src, FALSE);
  gst_object_unref(src);
  gst_object_unref(pipeline);
  return m;
}

// ---- the bare work ----

// RFC 6184 depacketising with nothing else: frames of NAL units behind start codes.
size_t BareWork(const Packets& packets, std::vector<uint8_t>& frame) {
  size_t frames = 0;
  size_t fill = 0;
  auto append = [&](const uint8_t* data, size_t length) {
    std::memcpy(frame.data() + fill, data, length);
    fill += length;
  };
  static const uint8_t kStart[3] = {0, 0, 1};
  for (const auto& p : packets) {
    if (p.size() < 12 || (p[0] >> 6) != 2) continue;
    size_t at = 12 + 4u * (p[0] & 0x0F);
    if ((p[0] & 0x10) != 0) at += 4 + 4u * ((p[at + 2] << 8) | p[at + 3]);
    size_t end = p.size() - ((p[0] & 0x20) != 0 ? p.back() : 0);
    if (at >= end) continue;
    const uint8_t type = p[at] & 0x1F;
    if (type >= 1 && type <= 23) {
      append(kStart, 3);
      append(p.data() + at, end - at);
    } else if (type == 24) {
      for (size_t u = at + 1; u + 2 <= end;) {
        const size_t size = (p[u] << 8) | p[u + 1];
        u += 2;
        if (size > end - u) break;
        append(kStart, 3);
        append(p.data() + u, size);
        u += size;
      }
    } else if (type == 28 && end - at >= 2) {
      if ((p[at + 1] & 0x80) != 0) {
        append(kStart, 3);
        const uint8_t header = static_cast<uint8_t>((p[at] & 0xE0) | (p[at + 1] & 0x1F));
        append(&header, 1);
      }
      append(p.data() + at + 2, end - at - 2);
    }
    if ((p[1] & 0x80) != 0) {
      ++frames;
      benchmark::DoNotOptimize(frame.data());
      fill = 0;
    }
  }
  return frames;
}

Measured RunBare(const std::vector<Packets>& passes) {
  Measured m;
  std::vector<uint8_t> frame(0x200000);
  BareWork(passes[0], frame);
  size_t packets = 0;
  for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
  const double cpu0 = bench::CpuSecondsOfSelf();
  const double wall0 = bench::NowSeconds();
  for (size_t i = 1; i < passes.size(); ++i) m.frames += BareWork(passes[i], frame);
  const double wall = bench::NowSeconds() - wall0;
  const double cpu = bench::CpuSecondsOfSelf() - cpu0;
  m.packetsPerSecond = static_cast<double>(packets) / wall;
  m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
  return m;
}

// ---- the report ----

struct Side {
  const char* name;
  std::vector<double> rate, cpu;
  size_t frames = 0;
  void Add(const Measured& m) {
    rate.push_back(m.packetsPerSecond);
    cpu.push_back(m.cpuMicrosPerPacket);
    frames = m.frames;
  }
};

std::vector<double> Minus(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) out.push_back(a[i] >= 0 && b[i] >= 0 ? a[i] - b[i] : -1);
  return out;
}

std::vector<double> Ratio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) out.push_back(a[i] > 0 && b[i] > 0 ? a[i] / b[i] : -1);
  return out;
}

Packets g_packets;
std::vector<Packets> g_passes;  // the warm-up pass, then the timed ones
int g_timedPasses = 3;
std::vector<std::string> g_report;

// The capture again and again, its sequence numbers and time stamps running on, as one stream.
std::vector<Packets> Passes(const Packets& capture, int passes) {
  auto field = [](const rtp_packets::Packet& p, int at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[at + i];
    return v;
  };
  const uint32_t span = field(capture.back(), 4, 4) - field(capture.front(), 4, 4) + 3600;
  std::vector<Packets> out;
  for (int k = 0; k < passes; ++k) {
    Packets pass = capture;
    for (auto& p : pass) {
      const uint32_t sequence = field(p, 2, 2) + static_cast<uint32_t>(k * capture.size());
      const uint32_t timestamp = field(p, 4, 4) + static_cast<uint32_t>(k) * span;
      p[2] = static_cast<uint8_t>(sequence >> 8);
      p[3] = static_cast<uint8_t>(sequence);
      for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(timestamp >> (24 - 8 * i));
    }
    out.push_back(std::move(pass));
  }
  return out;
}

void BM_H264OverRtp(benchmark::State& state) {
  for (auto _ : state) {
    const Measured counted = RunModule(g_passes, 0, false);
    const size_t frames = counted.frames;
    size_t timedPackets = 0;
    for (size_t i = 1; i < g_passes.size(); ++i) timedPackets += g_passes[i].size();
    Side module{"module: H264 RTP RPH QX"}, moduleFeed{"module feed only"}, engine{"module work, one thread"},
        depay{"rtph264depay"}, gstFeed{"GStreamer feed only"}, bare{"bare work"};
    RunGstreamer(g_passes, false);  // GStreamer's plugins loaded before the rounds
    for (int round = 0; round < g_rounds; ++round) {
      module.Add(RunModule(g_passes, frames, false));
      moduleFeed.Add(RunModule(g_passes, timedPackets, true));
      engine.Add(RunEngine(g_passes));
      depay.Add(RunGstreamer(g_passes, false));
      gstFeed.Add(RunGstreamer(g_passes, true));
      bare.Add(RunBare(g_passes));
    }
    char line[256];
    std::snprintf(line, sizeof line, "%zu packets, %zu frames timed (the capture %d times after a pass to warm up); %d rounds; %s",
                  timedPackets, frames, g_timedPasses, g_rounds, bench::MachineLoad().c_str());
    g_report.push_back(line);
    g_report.push_back("side                         packets/s (thousands)     CPU us/packet            frames");
    for (const Side* s : {&module, &moduleFeed, &engine, &depay, &gstFeed, &bare}) {
      std::vector<double> thousands;
      for (double r : s->rate) thousands.push_back(r / 1000.0);
      std::snprintf(line, sizeof line, "%-28s %-25s %-24s %zu", s->name, bench::Format(bench::Summarise(thousands), 0).c_str(),
                    bench::Format(bench::Summarise(s->cpu), 3).c_str(), s->frames);
      g_report.push_back(line);
    }
    const std::vector<double> rateRatio = Ratio(module.rate, depay.rate);
    std::snprintf(line, sizeof line, "packets/s module / rtph264depay = %s (goal: 2 or more)",
                  bench::Format(bench::Summarise(rateRatio), 2).c_str());
    g_report.push_back(line);
    std::snprintf(line, sizeof line, "packets/s module work, one thread / rtph264depay = %s",
                  bench::Format(bench::Summarise(Ratio(engine.rate, depay.rate)), 2).c_str());
    g_report.push_back(line);
    g_report.push_back("CPU per packet: " + bench::LessIsBetter("module", module.cpu, "rtph264depay", depay.cpu));
    g_report.push_back("CPU per packet, one thread each: " +
                       bench::LessIsBetter("module work", engine.cpu, "rtph264depay", depay.cpu));
    g_report.push_back("CPU per packet past the feed: " +
                       bench::LessIsBetter("module", Minus(module.cpu, moduleFeed.cpu), "rtph264depay",
                                           Minus(depay.cpu, gstFeed.cpu)));
    std::snprintf(line, sizeof line, "CPU per packet module / bare work = %s, rtph264depay / bare work = %s",
                  bench::Format(bench::Summarise(Ratio(module.cpu, bare.cpu)), 1).c_str(),
                  bench::Format(bench::Summarise(Ratio(depay.cpu, bare.cpu)), 1).c_str());
    g_report.push_back(line);
    state.SetIterationTime(1);
  }
}

std::string CapturePath() {
  char exe[1024] = {};
  GetModuleFileNameA(nullptr, exe, sizeof(exe));
  std::string folder(exe);
  folder = folder.substr(0, folder.find_last_of('/'));
  return folder + "/../bench/fixtures/h264_1080p_8mbit.rtp";
}


}  // namespace

int main(int argc, char** argv) {
  bench::TakeRoundsFlag(&argc, argv, &g_rounds);
  benchmark::Initialize(&argc, argv);
  gst_init(nullptr, nullptr);
  CoInitialize(nullptr);
  std::string error;
  if (!rtp_packets::ReadPacketFile(CapturePath(), &g_packets, &error) || g_packets.empty()) {
    std::printf("no capture: %s\n", error.c_str());
    return 1;
  }
  g_passes = Passes(g_packets, 1 + g_timedPasses);
  g_module = LoadLibraryA(bench::ModulePath().c_str());
  if (g_module == nullptr) {
    std::printf("the module %s could not be loaded\n", bench::ModulePath().c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("H.264 over RTP to frames", BM_H264OverRtp)->Iterations(1)->UseManualTime()->Unit(
      benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nH.264 over RTP, 1920x1080 libx264 at 8 Mbit/s through ffmpeg's RTP muxer; medians [fastest..slowest round]\n");
  for (const std::string& line : g_report) std::printf("%s\n", line.c_str());
  FreeLibrary(g_module);
  CoUninitialize();
  return 0;
}
