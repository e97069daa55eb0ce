// LumoraRtsp.so loaded as the RTSP receiver loads it, its eight calls bound by name, and a
// packet callback that records what it is given.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lumora/rtsp_client_library.h"

namespace rtsp_test {

struct RtspLibrary {
  RtspLibrary();
  ~RtspLibrary();
  bool Loaded() const;

  HMODULE module = nullptr;
  DllRtsp_InitializeFunction Initialize = nullptr;
  DllRtsp_SetCallbackListenerFunction SetCallbackListener = nullptr;
  DllRtsp_SetConfigExtFunction SetConfigExt = nullptr;
  DllRtsp_StartDeliveryFunction StartDelivery = nullptr;
  DllRtsp_HealthCheckDemandFunction HealthCheckDemand = nullptr;
  DllRtsp_StopDeliveryFunction StopDelivery = nullptr;
  DllRtsp_AbortFunction Abort = nullptr;
  DllRtsp_FinalizeFunction Finalize = nullptr;
};

// One packet as the callback saw it.
struct SeenPacket {
  LONG streamIndex;
  LONG mediaKind;
  int payloadType;
  uint16_t seq;
  size_t length;
  uint64_t hash;  // FNV-1a 64 of the whole packet, as the server logs it
  std::thread::id thread;
};

class PacketRecorder {
 public:
  static LONG Callback(LONG streamIndex, LONG mediaKind, LONG length, const BYTE* packet, void* context);
  std::vector<SeenPacket> Packets() const;
  size_t Count(int payloadType) const;

 private:
  mutable std::mutex lock_;
  std::vector<SeenPacket> packets_;
};

// The blocks the RTSP receiver writes, for a server on 127.0.0.1 (or `host`).
struct ReceiverBlocks {
  ReceiverBlocks(const std::string& host, int port, const std::string& path, int transportMode, int timeoutSeconds);
  void SetAccount(const std::string& user, const std::string& password);

  std::string host;
  std::string path;
  std::string user;
  std::string password;
  RtspConfigBlock1 block1{};
  RtspConfigBlock2 block2{};
  RtspConfigBlock3 block3{};
  RtspDeliveryBlock1 delivery1{};
  RtspDeliveryBlock2 delivery2{};
};

// Polls `done` every 20 ms for at most `seconds`.
template <typename Done>
bool WaitFor(Done done, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

}  // namespace rtsp_test
