// The library's eight exports, found by name by the RTSP receiver.
#include "lumora/rtsp_client_library.h"
#include "rtsp_failure.h"
#include "session_registry.h"

// C linkage keeps the plain name for lookup, and default visibility exports it even when the
// library is built with hidden symbols.
#define RTSP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const LONG kInvalid = lumora_rtsp::ResultOf(lumora_rtsp::Failure::kInvalidCall);

}  // namespace

// The handle is a number the registry gives out; 0 is no session and is reported as kNoResources.
RTSP_EXPORT LONG DllRtsp_Initialize(LONG* session) {
  if (session == nullptr) return kInvalid;
  *session = lumora_rtsp::AddSession();
  return *session != 0 ? RTSP_OK : lumora_rtsp::ResultOf(lumora_rtsp::Failure::kNoResources);
}

// Like the calls below, looks the session up by its handle and answers kInvalid when there is
// none.
RTSP_EXPORT LONG DllRtsp_SetCallbackListener(LONG* session, RtspPacketCallback callback, void* context) {
  auto found = lumora_rtsp::FindSession(session);
  return found != nullptr ? found->SetCallback(callback, context) : kInvalid;
}

RTSP_EXPORT LONG DllRtsp_SetConfigExt(LONG* session, const RtspConfigBlock1* block1, const RtspConfigBlock2* block2,
                                      const RtspConfigBlock3* block3) {
  auto found = lumora_rtsp::FindSession(session);
  return found != nullptr ? found->Configure(block1, block2, block3) : kInvalid;
}

// The two delivery blocks are accepted but not read; Start works from what SetConfigExt stored.
RTSP_EXPORT LONG DllRtsp_StartDelivery(LONG* session, RtspDeliveryBlock1*, RtspDeliveryBlock2*) {
  auto found = lumora_rtsp::FindSession(session);
  return found != nullptr ? found->Start() : kInvalid;
}

RTSP_EXPORT LONG DllRtsp_HealthCheckDemand(LONG* session) {
  auto found = lumora_rtsp::FindSession(session);
  return found != nullptr ? found->Health() : kInvalid;
}

RTSP_EXPORT LONG DllRtsp_StopDelivery(LONG* session) {
  auto found = lumora_rtsp::FindSession(session);
  return found != nullptr ? found->Stop() : kInvalid;
}

// Does not wait for a running StartDelivery, which it is meant to end: Abort leaves the session's
// call lock alone.
RTSP_EXPORT LONG DllRtsp_Abort(LONG* session) {
  auto found = lumora_rtsp::FindSession(session);
  if (found == nullptr) return kInvalid;
  found->Abort();
  return RTSP_OK;
}

// The session leaves the registry before it is stopped, so new calls with this handle no longer
// find it while Stop runs. The handle is zeroed last.
RTSP_EXPORT LONG DllRtsp_Finalize(LONG* session) {
  if (session == nullptr) return kInvalid;
  auto found = lumora_rtsp::RemoveSession(*session);
  if (found == nullptr) return kInvalid;
  found->Stop();
  *session = 0;
  return RTSP_OK;
}
