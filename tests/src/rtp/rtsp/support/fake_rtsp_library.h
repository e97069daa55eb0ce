// A stand-in for the RTSP client library behind the session thread: it records every call in
// order and answers start attempts and health checks from a script; a start can be made to
// block until DllRtsp_Abort, as a library waiting on a camera that does not answer.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "rtp/rtsp/rtsp_library.h"

namespace rtsp_receiver_test {

class FakeRtspLibrary {
 public:
  FakeRtspLibrary();
  ~FakeRtspLibrary();

  RtspLibraryCalls Calls() const;

  // Results of the coming start attempts (0 when the script is empty) and health checks.
  void ScriptStarts(std::vector<LONG> results);
  void ScriptHealth(std::vector<LONG> results);
  // Start attempt number `n` (counted from 1 over the whole test) blocks until Abort, then
  // answers RTSP_E_ABORTED.
  void BlockStart(size_t n);

  std::vector<std::string> History() const;
  size_t Count(const std::string& name) const;
  bool StartBlocked() const;
  // The first configuration block of the last SetConfigExt (texts copied).
  std::string LastServer() const;
  LONG LastPort() const;
  void* LastContext() const;

 private:
  struct State;
  static State* current_;
  static LONG Initialize(LONG* session);
  static LONG SetCallbackListener(LONG* session, RtspPacketCallback callback, void* context);
  static LONG SetConfigExt(LONG* session, const RtspConfigBlock1* block1, const RtspConfigBlock2* block2,
                           const RtspConfigBlock3* block3);
  static LONG StartDelivery(LONG* session, RtspDeliveryBlock1*, RtspDeliveryBlock2*);
  static LONG HealthCheckDemand(LONG* session);
  static LONG StopDelivery(LONG* session);
  static LONG Abort(LONG* session);
  static LONG Finalize(LONG* session);
};

}  // namespace rtsp_receiver_test
