// The companion RTSP client library as the RTSP receiver reaches it: LumoraRtsp.so loaded
// beside the receiver's own module (else by its bare name), its eight calls bound by name.
#pragma once

#include <windows.h>

#include "lumora/rtsp_client_library.h"

// The eight calls. A table whose library did not load holds stand-ins that refuse every call
// with RTSP_E_INVALID_CALL, so that the session thread reports the failure as it would any
// other and nothing calls through a null pointer.
struct RtspLibraryCalls {
  DllRtsp_InitializeFunction Initialize;
  DllRtsp_SetCallbackListenerFunction SetCallbackListener;
  DllRtsp_SetConfigExtFunction SetConfigExt;
  DllRtsp_StartDeliveryFunction StartDelivery;
  DllRtsp_HealthCheckDemandFunction HealthCheckDemand;
  DllRtsp_StopDeliveryFunction StopDelivery;
  DllRtsp_AbortFunction Abort;
  DllRtsp_FinalizeFunction Finalize;
};

RtspLibraryCalls RefusingRtspLibraryCalls();

class CRtspLibraryModule {
 public:
  CRtspLibraryModule();
  ~CRtspLibraryModule();
  CRtspLibraryModule(const CRtspLibraryModule&) = delete;
  CRtspLibraryModule& operator=(const CRtspLibraryModule&) = delete;

  BOOL Loaded() const { return m_module != nullptr; }
  const RtspLibraryCalls& Calls() const { return m_calls; }
  // A thread that may still call into the library outlives its owner: the library is then
  // never unloaded.
  void KeepLoaded() { m_keepLoaded = TRUE; }

 private:
  BOOL Bind();

  HMODULE m_module = nullptr;
  RtspLibraryCalls m_calls;
  BOOL m_keepLoaded = FALSE;
};
