/*
 * Loads the RTSP library at run time and binds its exports by name, records the packets it
 * delivers, and fills the configuration blocks it is given. The recorder is handed to the library
 * as the callback's context pointer, so it has to outlive delivery; a lock lets a test read the
 * packets while others arrive. The blocks hold pointers into strings of the same object, so that
 * object must stay in place and alive while they are used.
 */
#include "rtsp_library.h"

#include <cstring>

namespace rtsp_test {

RtspLibrary::RtspLibrary() {
  module = LoadLibraryA(LUMORA_RTSP_LIBRARY_PATH);
  // The function pointers keep their null defaults, so Loaded() reports a missing library and a
  // missing export alike.
  if (module == nullptr) return;
  Initialize = reinterpret_cast<DllRtsp_InitializeFunction>(GetProcAddress(module, DLLRTSP_INITIALIZE_EXPORT));
  SetCallbackListener = reinterpret_cast<DllRtsp_SetCallbackListenerFunction>(
      GetProcAddress(module, DLLRTSP_SET_CALLBACK_LISTENER_EXPORT));
  SetConfigExt = reinterpret_cast<DllRtsp_SetConfigExtFunction>(GetProcAddress(module, DLLRTSP_SET_CONFIG_EXT_EXPORT));
  StartDelivery = reinterpret_cast<DllRtsp_StartDeliveryFunction>(GetProcAddress(module, DLLRTSP_START_DELIVERY_EXPORT));
  HealthCheckDemand =
      reinterpret_cast<DllRtsp_HealthCheckDemandFunction>(GetProcAddress(module, DLLRTSP_HEALTH_CHECK_DEMAND_EXPORT));
  StopDelivery = reinterpret_cast<DllRtsp_StopDeliveryFunction>(GetProcAddress(module, DLLRTSP_STOP_DELIVERY_EXPORT));
  Abort = reinterpret_cast<DllRtsp_AbortFunction>(GetProcAddress(module, DLLRTSP_ABORT_EXPORT));
  Finalize = reinterpret_cast<DllRtsp_FinalizeFunction>(GetProcAddress(module, DLLRTSP_FINALIZE_EXPORT));
}

// The bound functions must not be called after this, as their code may be unmapped.
RtspLibrary::~RtspLibrary() {
  if (module != nullptr) FreeLibrary(module);
}

bool RtspLibrary::Loaded() const {
  return Initialize != nullptr && SetCallbackListener != nullptr && SetConfigExt != nullptr &&
         StartDelivery != nullptr && HealthCheckDemand != nullptr && StopDelivery != nullptr && Abort != nullptr &&
         Finalize != nullptr;
}

LONG PacketRecorder::Callback(LONG streamIndex, LONG mediaKind, LONG length, const BYTE* packet, void* context) {
  auto* recorder = static_cast<PacketRecorder*>(context);
  // FNV-1a starts from this basis, then for each byte does the XOR first and the multiplication
  // second; the other order would give hashes that do not match the server's log.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (LONG i = 0; i < length; ++i) hash = (hash ^ packet[i]) * 0x100000001b3ull;
  // The mask drops the RTP marker bit: a second byte of 0xE0 gives payload type 96. The sequence
  // number has its high byte first.
  SeenPacket seen{streamIndex, mediaKind, packet[1] & 0x7f, static_cast<uint16_t>((packet[2] << 8) | packet[3]),
                  static_cast<size_t>(length), hash, std::this_thread::get_id()};
  // Taken only once the packet is hashed, so a reader in Packets() or Count() holds up delivery
  // only for the append.
  std::lock_guard<std::mutex> guard(recorder->lock_);
  recorder->packets_.push_back(seen);
  return 0;
}

// Returns a copy, which the caller can walk without the lock while packets still arrive.
std::vector<SeenPacket> PacketRecorder::Packets() const {
  std::lock_guard<std::mutex> guard(lock_);
  return packets_;
}

size_t PacketRecorder::Count(int payloadType) const {
  std::lock_guard<std::mutex> guard(lock_);
  size_t count = 0;
  for (const SeenPacket& packet : packets_) count += packet.payloadType == payloadType ? 1 : 0;
  return count;
}

ReceiverBlocks::ReceiverBlocks(const std::string& hostText, int port, const std::string& pathText, int transportMode,
                               int timeoutSeconds)
    : host(hostText), path(pathText) {
  block1.serverAddress = host.c_str();
  block1.port = port;
  block1.requestPath = path.c_str();
  block1.timeoutMs = timeoutSeconds * 1000;
  block1.healthCheckIntervalMs = 30000;
  // Mode 0 allows UDP alone, mode 2 TCP alone, and any other value both.
  block1.tcpAllowed = transportMode == 0 ? 0 : 1;
  block1.udpAllowed = transportMode == 2 ? 0 : 1;
  // The receiver's fixed values.
  const uint16_t video[6] = {32004, 32005, 0, 0, 37004, 37005};
  const uint16_t audio[6] = {34004, 34004, 39004, 39005, 39004, 39005};
  const uint8_t bytes[6] = {16, 0, 192, 168, 0, 0};
  // The six 16-bit values fill bytes 0 to 11 of the block; the six single bytes follow at offset
  // 12.
  std::memcpy(&block2, video, sizeof video);
  std::memcpy(&block3, audio, sizeof audio);
  std::memcpy(reinterpret_cast<uint8_t*>(&block2) + 12, bytes, sizeof bytes);
  std::memcpy(reinterpret_cast<uint8_t*>(&block3) + 12, bytes, sizeof bytes);
  block2.interleavedRtpChannel = 100;
  block2.interleavedRtcpChannel = 101;
  block3.interleavedRtpChannel = 102;
  block3.interleavedRtcpChannel = 103;
}

// The strings are stored in the object first, because the block keeps only pointers to their text.
void ReceiverBlocks::SetAccount(const std::string& userText, const std::string& passwordText) {
  user = userText;
  password = passwordText;
  block1.authenticate = 1;
  block1.userName = user.c_str();
  block1.password = password.c_str();
}

}  // namespace rtsp_test
