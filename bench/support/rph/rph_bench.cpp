/*
 * Times the handling of one RTP capture by the module's handler, a GStreamer depayloader, the
 * codec's engine and its bare work, and reports them side by side. Main reads the capture, makes
 * passes that run on as one stream, loads the module and registers one benchmark, which runs the
 * sides in turn each round. TimePasses, RunModule and RunGstreamer treat the first pass as a
 * warm-up and time the rest. Passes, rounds and report lines are shared through globals, which
 * Main must fill before the benchmark runs.
 */
#include "rph_bench.h"

#include <dshow_pins.h>
#include <initguid.h>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "bench_module.h"
#include "bench_process.h"
#include "bench_stats.h"
#include "rtp_packets/packet_pusher.h"

namespace rphbench {

CountingOutput::CountingOutput() {
  CreateMemoryAllocator(&allocator_);
  // Two buffers of 0x200004 bytes, alignment 1, no prefix. They are committed at once because
  // GetBuffer fails on an allocator that is not.
  ALLOCATOR_PROPERTIES request{2, 0x200004, 1, 0}, actual{};
  allocator_->SetProperties(&request, &actual);
  allocator_->Commit();
}

CountingOutput::~CountingOutput() {
  allocator_->Decommit();
  allocator_->Release();
}

// Without flags GetBuffer waits for a free buffer, so whoever takes samples must release them: a
// third one held at once would block.
HRESULT CountingOutput::GetDeliveryBuffer(IMediaSample** sample) { return allocator_->GetBuffer(sample, nullptr, nullptr, 0); }

// Keeps no reference to the sample, so its buffer is free again as soon as the caller releases it.
HRESULT CountingOutput::Deliver(IMediaSample*) {
  ++frames;
  return S_OK;
}

Measured TimePasses(const std::vector<Packets>& passes, const std::function<void(const Packets&)>& pass,
                    const std::function<size_t()>& outputs) {
  // Needs at least two passes: the first runs untimed, the others are timed.
  Measured m;
  pass(passes[0]);
  // outputs() is a running total, so what the warm-up brought is taken off later.
  const size_t warm = outputs();
  size_t packets = 0;
  // Counted before the clocks are read, to keep the counting out of the timed stretch.
  for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
  const double cpu0 = bench::CpuSecondsOfSelf();
  const double wall0 = bench::NowSeconds();
  for (size_t i = 1; i < passes.size(); ++i) pass(passes[i]);
  const double wall = bench::NowSeconds() - wall0;
  const double cpu = bench::CpuSecondsOfSelf() - cpu0;
  m.frames = outputs() - warm;
  m.packetsPerSecond = static_cast<double>(packets) / wall;
  // For example 0.03 s of CPU over 60000 packets is 0.5 microseconds a packet.
  m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
  return m;
}

Measured TimeCorePath(const std::vector<Packets>& passes, CRphCore& core, CRphPacketPath& path,
                      const CountingOutput& output) {
  return TimePasses(
      passes,
      [&](const Packets& packets) {
        // Each packet goes into the core's queue and is taken out again on the same thread, so the
        // figure holds no handover between threads. A packet that leaves nothing to fetch is
        // passed over.
        for (const auto& packet : packets) {
          core.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
          BYTE* data = nullptr;
          DWORD_PTR size = 0, extra = 0;
          core.Queue().GetData(&data, &size, &extra);
          if (data != nullptr) path.HandleQueued(data, static_cast<LONG>(size));
        }
      },
      [&] { return output.frames; });
}

// Finds the payload as the range from *at up to *end, after the fixed header, the contributing
// sources and the extension, and before the padding. The two outputs may have been written even
// when it returns false, so they count only after true.
bool Payload(const rtp_packets::Packet& p, size_t* at, size_t* end) {
  if (p.size() < 12 || (p[0] >> 6) != 2) return false;
  *at = 12 + 4u * (p[0] & 0x0F);
  // The four bytes of the extension header must be there before its length is read. A first byte
  // of 0x90 and a length of 1 word put the payload at 12 + 4 + 4 = 20.
  if ((p[0] & 0x10) != 0) {
    if (*at + 4 > p.size()) return false;
    *at += 4 + 4u * ((p[*at + 2] << 8) | p[*at + 3]);
  }
  *end = p.size() - ((p[0] & 0x20) != 0 ? p.back() : 0);
  // A padding count larger than the packet makes the subtraction wrap to a huge end, which the
  // second test rejects. An empty payload is refused as well.
  return *at < *end && *end <= p.size();
}

namespace {

int g_rounds = 7;
HMODULE g_module = nullptr;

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
    // A manual-reset event: it stays set until ExpectMore(), so a Wait() that begins after the
    // last sample returns at once.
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
    // The target is worked out from the count at this moment, so earlier samples must have settled
    // before the call. SIZE_MAX is kept as it is, since adding to it would wrap to a number that
    // can be reached.
    ResetEvent(done_);
    expected_ = more == SIZE_MAX ? SIZE_MAX : count_.load() + more;
  }
  size_t Count() const { return count_.load(); }

 private:
  class Pin : public CBaseInputPin {
   public:
    Pin(CountingSink* sink, CCritSec* lock, HRESULT* phr)
        : CBaseInputPin(NAME("counting pin"), sink, lock, phr, u"In"), sink_(sink) {}
    // Any type is taken, so the same sink fits behind a handler or straight behind the pusher.
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    STDMETHODIMP Receive(IMediaSample* sample) override {
      const HRESULT hr = CBaseInputPin::Receive(sample);
      // Only samples the base class accepts are counted. The increment and the comparison use one
      // value, so just the call that reaches the target sets the event.
      if (hr == S_OK && ++sink_->count_ == sink_->expected_.load()) SetEvent(sink_->done_);
      return hr;
    }

   private:
    CountingSink* sink_;
  };
  CCritSec lock_;
  Pin* pin_;
  HANDLE done_;
  // Both counters are atomic because samples may arrive on another thread than the one that waits.
  std::atomic<size_t> expected_;
  std::atomic<size_t> count_{0};
};

// The capture once to warm the handler (its buffers touched, its code and data cached), then
// the timed passes; `expected` frames of the timed passes, 0 for a first run that only counts.
Measured RunModule(const Codec& codec, const std::vector<Packets>& passes, size_t expected, bool feedOnly) {
  // Each call builds a graph of its own: pusher, handler and sink, or pusher and sink alone for
  // the cost of the feed. If the graph cannot be built or run, m is returned without figures.
  Measured m;
  IGraphBuilder* graph = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&graph)))) {
    return m;
  }
  auto* pusher = new rtp_packets::CRtpPacketPusher();
  // The references taken here keep the pusher and the sink alive after the graph lets go of them.
  pusher->AddRef();
  // With SIZE_MAX as its target the sink cannot signal during the warm-up.
  auto* sink = new CountingSink(SIZE_MAX);
  sink->AddRef();
  IBaseFilter* handler = feedOnly ? nullptr : bench::CreateFromModule<IBaseFilter>(g_module, *codec.handler, IID_IBaseFilter);
  // The low seven bits of a packet's second byte are its payload type; the top bit is the marker.
  // The handler is told before its pins are connected.
  if (handler != nullptr) codec.configure(handler, passes[0][0][1] & 0x7F);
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
    // In bursts (each waited for, a second at most) where the handler's queue must not overflow.
    const size_t burst = feedOnly ? 0 : codec.burst;
    // A codec fed in bursts delivers one sample a packet: a burst is sent once no more than half
    // a burst of those before it waits.
    auto push = [&](const Packets& packets) {
      const size_t start = sink->Count();
      size_t sent = 0;
      for (const auto& packet : packets) {
        pusher->Push(packet.data(), packet.size());
        if (burst != 0 && ++sent % burst == 0) {
          // With a burst of 64, the first wait lasts until 32 samples have come, the second, after
          // 128 packets, until 96. The bound on the yields lets the run go on when a sample never
          // comes.
          for (int i = 0; i < 100000 && sink->Count() - start + burst / 2 < sent; ++i) SwitchToThread();
        }
      }
    };
    // Waits until `count` samples have come, or a second without one.
    auto settle = [&](size_t count) {
      // The starting value differs from a real count, so the first round of waiting always takes
      // place. Each further round needs new samples in the one before.
      size_t seen = SIZE_MAX;
      while (sink->Count() < count && sink->Count() != seen) {
        seen = sink->Count();
        for (int i = 0; i < 1000 && sink->Count() < count; ++i) Sleep(1);
      }
    };
    push(passes[0]);
    // The feed alone brings one sample a packet, so the count is known; a handler's output is not,
    // and is waited for until it falls quiet.
    settle(feedOnly ? passes[0].size() : SIZE_MAX);
    const size_t warm = sink->Count();
    size_t packets = 0;
    for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
    // Set before the first timed packet goes out, so that the last sample cannot come before its
    // target.
    sink->ExpectMore(expected == 0 ? SIZE_MAX : expected);
    const double cpu0 = bench::CpuSecondsOfSelf();
    const double wall0 = bench::NowSeconds();
    for (size_t i = 1; i < passes.size(); ++i) push(passes[i]);
    if (expected == 0) {
      settle(SIZE_MAX);
    } else {
      // Returns with the last expected sample, so no idle waiting enters the wall time.
      sink->Wait(60000);
    }
    const double wall = bench::NowSeconds() - wall0;
    const double cpu = bench::CpuSecondsOfSelf() - cpu0;
    m.frames = sink->Count() - warm;
    // A counting run has the quiet second of settle() in its wall time, and a run short of frames
    // did less work, so neither gets a rate.
    if (expected != 0 && m.frames == expected) {
      m.packetsPerSecond = static_cast<double>(packets) / wall;
      m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
    }
    control->Stop();
  }
  if (control != nullptr) control->Release();
  // The filters leave the stopped graph first, then the last references to them go, and the graph
  // after them.
  graph->RemoveFilter(pusher);
  graph->RemoveFilter(sink);
  if (handler != nullptr) graph->RemoveFilter(handler);
  if (handler != nullptr) handler->Release();
  pusher->Release();
  sink->Release();
  graph->Release();
  return m;
}

// ---- GStreamer ----

GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer count) {
  // A plain counter is enough: the pipeline has no queue, so the probe runs on the thread that
  // pushes.
  ++*static_cast<size_t*>(count);
  return GST_PAD_PROBE_OK;
}

Measured RunGstreamer(const Codec& codec, const std::vector<Packets>& passes, bool feedOnly) {
  Measured m;
  GstElement* pipeline = gst_pipeline_new("bench");
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  // Without sync the sink does not hold buffers back to their time stamps; without async the
  // pipeline need not wait for a first buffer to change state; without the last sample no buffer
  // is kept alive.
  g_object_set(sink, "sync", FALSE, "async", FALSE, "enable-last-sample", FALSE, nullptr);
  gst_bin_add(GST_BIN(pipeline), sink);
  // The element whose sink pad gets the packets: the depayloader, or the sink itself when only the
  // feed is measured.
  GstElement* first = sink;
  if (!feedOnly) {
    GstElement* depay = gst_element_factory_make(codec.depayloader, nullptr);
    gst_bin_add(GST_BIN(pipeline), depay);
    // The caps filter holds the depayloader to one output format where the codec asks for it.
    if (codec.outputCaps != nullptr) {
      GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
      GstCaps* caps = gst_caps_from_string(codec.outputCaps);
      g_object_set(filter, "caps", caps, nullptr);
      gst_caps_unref(caps);
      gst_bin_add(GST_BIN(pipeline), filter);
      gst_element_link_many(depay, filter, sink, nullptr);
    } else {
      gst_element_link(depay, sink);
    }
    first = depay;
  }
  size_t frames = 0;
  GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &frames, nullptr);
  gst_object_unref(sinkPad);
  // A bare source pad outside the pipeline feeds it, so no source element or streaming thread of
  // its own adds to the cost.
  GstPad* src = gst_pad_new("src", GST_PAD_SRC);
  GstPad* target = gst_element_get_static_pad(first, "sink");
  gst_pad_set_active(src, TRUE);
  gst_pad_link(src, target);
  gst_object_unref(target);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // A pad must see stream-start, then caps, then a segment before its first buffer.
  gst_pad_push_event(src, gst_event_new_stream_start("bench"));
  char caps[160];
  // The codec's caps text is a format with a place for the payload type, taken from the first
  // packet.
  std::snprintf(caps, sizeof caps, codec.rtpCaps, passes[0][0][1] & 0x7F);
  GstCaps* rtp = gst_caps_from_string(caps);
  gst_pad_push_event(src, gst_event_new_caps(rtp));
  gst_caps_unref(rtp);
  GstSegment segment;
  gst_segment_init(&segment, GST_FORMAT_TIME);
  gst_pad_push_event(src, gst_event_new_segment(&segment));

  auto push = [&](const Packets& packets) {
    // The push takes over the buffer, so each packet is copied and the capture stays as it was for
    // the next round. The feed-only run pays for the same copy.
    for (const auto& packet : packets) gst_pad_push(src, gst_buffer_new_memdup(packet.data(), packet.size()));
  };
  push(passes[0]);  // warm, as the module is
  const size_t warm = frames;
  size_t packets = 0;
  for (size_t i = 1; i < passes.size(); ++i) packets += passes[i].size();
  const double cpu0 = bench::CpuSecondsOfSelf();
  const double wall0 = bench::NowSeconds();
  for (size_t i = 1; i < passes.size(); ++i) push(passes[i]);
  // Each push returns once the buffer has gone through to the sink, so nothing is left to wait for
  // here.
  const double wall = bench::NowSeconds() - wall0;
  const double cpu = bench::CpuSecondsOfSelf() - cpu0;
  m.frames = frames - warm;
  m.packetsPerSecond = static_cast<double>(packets) / wall;
  m.cpuMicrosPerPacket = cpu * 1e6 / static_cast<double>(packets);
  // An element must be back in the null state before its last reference goes.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_pad_set_active(src, FALSE);
  gst_object_unref(src);
  gst_object_unref(pipeline);
  return m;
}

// ---- the bare work ----

Measured RunBare(const Codec& codec, const std::vector<Packets>& passes) {
  // Allocated once, outside the timed stretch, and used again for each pass.
  std::vector<uint8_t> scratch(0x200000);
  size_t outputs = 0;
  return TimePasses(passes, [&](const Packets& packets) { outputs += codec.bare(packets, scratch); },
                    [&] { return outputs; });
}

// ---- the report ----

struct Side {
  // Not a copy: the text must outlive the Side, which is why the benchmark holds the module's name
  // in a string of its own.
  const char* name;
  std::vector<double> rate, cpu;
  size_t frames = 0;
  void Add(const Measured& m) {
    rate.push_back(m.packetsPerSecond);
    cpu.push_back(m.cpuMicrosPerPacket);
    // The report shows the frames of the last round added.
    frames = m.frames;
  }
};

// Subtracts round by round. A round without a figure on either side becomes -1, which Summarise
// leaves out.
std::vector<double> Minus(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) out.push_back(a[i] >= 0 && b[i] >= 0 ? a[i] - b[i] : -1);
  return out;
}

// Divides round by round; a zero on either side is marked -1 too, so there is no division by zero.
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
  // Reads a big-endian number of the given bytes, as RTP headers store them.
  auto field = [](const rtp_packets::Packet& p, int at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[at + i];
    return v;
  };
  // One pass's length in time stamps plus a step of 3600. A capture from 1000 to 91000 gives
  // 93600, so the next pass begins at 94600, 3600 after the last packet. Unsigned arithmetic keeps
  // this right when the stamps wrap inside the capture.
  const uint32_t span = field(capture.back(), 4, 4) - field(capture.front(), 4, 4) + 3600;
  std::vector<Packets> out;
  for (int k = 0; k < passes; ++k) {
    Packets pass = capture;
    for (auto& p : pass) {
      // Only the low 16 bits are written back, so the numbers wrap as RTP's do: with 1000 packets
      // beginning at 65000, the second pass begins at 66000, stored as 464.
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

const Codec* g_codec = nullptr;

void BM_HandlerOverRtp(benchmark::State& state) {
  const Codec& codec = *g_codec;
  for (auto _ : state) {
    // An untimed count comes first: it tells how many frames the later runs must wait for, and a
    // round that brings another number gets no rate.
    const Measured counted = RunModule(codec, g_passes, 0, false);
    const size_t frames = counted.frames;
    size_t timedPackets = 0;
    for (size_t i = 1; i < g_passes.size(); ++i) timedPackets += g_passes[i].size();
    const std::string moduleName = std::string("module: ") + codec.handlerName;
    Side module{moduleName.c_str()}, moduleFeed{"module feed only"}, engine{"module work, one thread"},
        depay{codec.depayloader}, gstFeed{"GStreamer feed only"}, bare{"bare work"};
    RunGstreamer(codec, g_passes, false);  // GStreamer's plugins loaded before the rounds
    // Each round runs every side once, so the ratios compare runs made close together under much
    // the same load.
    for (int round = 0; round < g_rounds; ++round) {
      module.Add(RunModule(codec, g_passes, frames, false));
      // Without a handler each packet arrives as one sample, so the number of packets is the
      // number to wait for.
      moduleFeed.Add(RunModule(codec, g_passes, timedPackets, true));
      engine.Add(codec.engine(g_passes));
      depay.Add(RunGstreamer(codec, g_passes, false));
      gstFeed.Add(RunGstreamer(codec, g_passes, true));
      bare.Add(RunBare(codec, g_passes));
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
    // Ratios are formed within a round and then summarised, rather than dividing one median by the
    // other.
    const std::vector<double> rateRatio = Ratio(module.rate, depay.rate);
    std::snprintf(line, sizeof line, "packets/s module / %s = %s (goal: 2 or more)", codec.depayloader,
                  bench::Format(bench::Summarise(rateRatio), 2).c_str());
    g_report.push_back(line);
    std::snprintf(line, sizeof line, "packets/s module work, one thread / %s = %s", codec.depayloader,
                  bench::Format(bench::Summarise(Ratio(engine.rate, depay.rate)), 2).c_str());
    g_report.push_back(line);
    g_report.push_back("CPU per packet: " + bench::LessIsBetter("module", module.cpu, codec.depayloader, depay.cpu));
    g_report.push_back("CPU per packet, one thread each: " +
                       bench::LessIsBetter("module work", engine.cpu, codec.depayloader, depay.cpu));
    // Each side's own feeding cost is taken off first: 0.9 with a feed of 0.4 leaves 0.5
    // microseconds for the handling.
    g_report.push_back("CPU per packet past the feed: " +
                       bench::LessIsBetter("module", Minus(module.cpu, moduleFeed.cpu), codec.depayloader,
                                           Minus(depay.cpu, gstFeed.cpu)));
    std::snprintf(line, sizeof line, "CPU per packet module / bare work = %s, %s / bare work = %s",
                  bench::Format(bench::Summarise(Ratio(module.cpu, bare.cpu)), 1).c_str(), codec.depayloader,
                  bench::Format(bench::Summarise(Ratio(depay.cpu, bare.cpu)), 1).c_str());
    g_report.push_back(line);
    // Manual timing needs a value for each iteration. The fixed second carries no measurement; the
    // figures are in g_report.
    state.SetIterationTime(1);
  }
}

// Built from the executable's folder, so the benchmark can be started from any working directory.
std::string CapturePath(const char* name) {
  char exe[1024] = {};
  GetModuleFileNameA(nullptr, exe, sizeof(exe));
  std::string folder(exe);
  folder = folder.substr(0, folder.find_last_of('/'));
  return folder + "/../bench/fixtures/" + name;
}


}  // namespace

int Main(int argc, char** argv, const Codec& codec) {
  // Only the address is kept, so the caller's codec must live until Main returns.
  g_codec = &codec;
  bench::TakeRoundsFlag(&argc, argv, &g_rounds);
  benchmark::Initialize(&argc, argv);
  gst_init(nullptr, nullptr);
  CoInitialize(nullptr);
  std::string error;
  // An empty capture is turned away too, because Passes() and the runs read its first packet
  // without asking.
  if (!rtp_packets::ReadPacketFile(CapturePath(codec.capture), &g_packets, &error) || g_packets.empty()) {
    std::printf("no capture: %s\n", error.c_str());
    return 1;
  }
  // One pass more than is timed, for the warm-up.
  g_passes = Passes(g_packets, 1 + g_timedPasses);
  g_module = LoadLibraryA(bench::ModulePath().c_str());
  if (g_module == nullptr) {
    std::printf("the module %s could not be loaded\n", bench::ModulePath().c_str());
    return 1;
  }
  benchmark::RegisterBenchmark(codec.benchmark, BM_HandlerOverRtp)->Iterations(1)->UseManualTime()->Unit(
      benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%s; medians [fastest..slowest round]\n", codec.heading);
  // Printed after the benchmark library's own table, so that the lines stay together.
  for (const std::string& line : g_report) std::printf("%s\n", line.c_str());
  // The module goes only after the runs have released the objects made from it.
  FreeLibrary(g_module);
  CoUninitialize();
  return 0;
}

}  // namespace rphbench
