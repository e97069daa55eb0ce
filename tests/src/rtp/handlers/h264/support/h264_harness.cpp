/*
 * Runs the packet path on the test's own thread: Pump empties the core's queue into it and Feed
 * bypasses the queue, so frames are in the recording output when either returns. The packet
 * builders supply the input, and FramesOf splits the recorded samples for checking. NoticeWindow
 * collects the messages posted to a host window.
 */
#include "h264_harness.h"

#include "rtp/handlers/core/rph_worker.h"
#include "rtp/handlers/h264/resolution_companion.h"

namespace rphtest {

// Shared by the whole process and not reset between tests, so a test that measures time sets its
// own start.
std::atomic<DWORD> g_testTick{1000};
DWORD TestTick() { return g_testTick.load(); }

GetInputResolutionFunction TestResolution() {
  // The static's initializer sets the path once, before the first ResolutionCompanion call.
  static const bool used = (UseResolutionCompanionPath(LUMORA_RESOLUTION_PATH), true);
  (void)used;
  return ResolutionCompanion();
}

std::string Fixture(const std::string& name) { return std::string(LUMORA_RPH_H264_FIXTURES) + "/" + name; }

std::vector<DeliveredFrame> FramesOf(const std::vector<RecordedSample>& samples) {
  std::vector<DeliveredFrame> frames;
  for (const RecordedSample& sample : samples) {
    DeliveredFrame frame;
    frame.sample = sample;
    // The last byte is the trailer: a 10-byte sample gives 9 stream bytes. An empty sample has no
    // end() - 1 to take.
    if (!sample.data.empty()) {
      frame.stream.assign(sample.data.begin(), sample.data.end() - 1);
      frame.trailer = sample.data.back();
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Null data means the queue is empty. Notices carry a buffer too, freed here, while a packet's
// buffer is handed over to HandleQueued.
template <class Rules>
void H264HarnessOf<Rules>::Pump() {
  for (;;) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0, extra = 0;
    core_.Queue().GetData(&data, &size, &extra);
    if (data == nullptr) return;
    if (extra != kRphQueuedPacket) {
      delete[] data;
      path_.HandleNotice(extra);
      continue;
    }
    path_.HandleQueued(data, static_cast<LONG>(size));
  }
}

template <class Rules>
void H264HarnessOf<Rules>::Feed(const Bytes& packet) {
  BYTE* copy = new BYTE[packet.size() ? packet.size() : 1];
  std::copy(packet.begin(), packet.end(), copy);
  path_.HandleQueued(copy, static_cast<LONG>(packet.size()));
}

// Pump and Feed are defined in this file, so another rule set needs its own line here to link.
template class H264HarnessOf<CH264PayloadRules>;
template class H264HarnessOf<CH264StreamPayloadRules>;

Bytes H264Packet(uint16_t sequence, uint32_t timestamp, bool marker, const Bytes& payload, const Bytes& extension) {
  RtpFields f;
  f.sequence = sequence;
  f.timestamp = timestamp;
  f.marker = marker;
  return Rtp(f, payload, extension);
}

// A sequence parameter set of 320 x 240, baseline: profile 66, level 30, id 0, log2 max frame
// num 4, POC type 2, 1 reference frame, 20 x 15 macroblocks, frame MBs only, no cropping.
Bytes TestSps() { return {0x67, 0x42, 0x00, 0x1E, 0xDA, 0x05, 0x07, 0xE4}; }
Bytes TestPps() { return {0x68, 0xCE, 0x38, 0x80}; }
// The low five bits of the first byte are the NAL type: 0x65 gives 5, a key frame, and 0x41 gives
// 1.
Bytes IdrSlice(size_t bytes) { return NalUnit(0x65, bytes, 0x88); }
Bytes PSlice(size_t bytes) { return NalUnit(0x41, bytes, 0x9A); }

}  // namespace rphtest

namespace rphtest {
namespace {

constexpr char kWindowClass[] = "LumoraRphTestWindow";

}  // namespace

NoticeWindow::NoticeWindow() {
  static std::once_flag once;
  // A class name can be registered only once per process, though many windows may use it.
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  });
  hwnd_ = CreateWindowExA(0, kWindowClass, "notices", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

NoticeWindow::~NoticeWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

// Call it on the thread that made the window, as PeekMessage sees only that thread's messages.
// Each notice is returned once.
std::vector<WPARAM> NoticeWindow::Take() {
  std::vector<WPARAM> codes;
  MSG msg;
  while (PeekMessageA(&msg, hwnd_, WM_RPH_NOTIFY, WM_RPH_NOTIFY, PM_REMOVE)) codes.push_back(msg.wParam);
  return codes;
}

}  // namespace rphtest
