#include "rtp/rtsp/rtsp_library.h"

#include <streams.h>

#include <string>

namespace {

LONG RefuseSession(LONG*) { return RTSP_E_INVALID_CALL; }
LONG RefuseListener(LONG*, RtspPacketCallback, void*) { return RTSP_E_INVALID_CALL; }
LONG RefuseConfig(LONG*, const RtspConfigBlock1*, const RtspConfigBlock2*, const RtspConfigBlock3*) {
  return RTSP_E_INVALID_CALL;
}
LONG RefuseStart(LONG*, RtspDeliveryBlock1*, RtspDeliveryBlock2*) { return RTSP_E_INVALID_CALL; }

// The file name of the module the receiver lives in: LumoraDsFilters.so, or the program when
// the filters are linked into it.
std::string OwnModuleFileName() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(g_hInst, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

template <class Function>
BOOL BindOne(HMODULE module, const char* name, Function* call) {
  *call = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *call != nullptr;
}

}  // namespace

RtspLibraryCalls RefusingRtspLibraryCalls() {
  return RtspLibraryCalls{RefuseSession, RefuseListener, RefuseConfig, RefuseStart,
                          RefuseSession, RefuseSession,  RefuseSession, RefuseSession};
}

CRtspLibraryModule::CRtspLibraryModule() : m_calls(RefusingRtspLibraryCalls()) {
  m_module = LoadLibraryA(RtspLibraryPathBeside(OwnModuleFileName()).c_str());
  if (m_module == nullptr) m_module = LoadLibraryA(LUMORA_RTSP_LIBRARY_FILE);
  if (m_module != nullptr && !Bind()) {
    OutputDebugStringA("CRTSPReceiver: " LUMORA_RTSP_LIBRARY_FILE " lacks one of the DllRtsp_ calls\n");
    FreeLibrary(m_module);
    m_module = nullptr;
    m_calls = RefusingRtspLibraryCalls();
  }
  if (m_module == nullptr) OutputDebugStringA("CRTSPReceiver: " LUMORA_RTSP_LIBRARY_FILE " not loaded\n");
}

CRtspLibraryModule::~CRtspLibraryModule() {
  if (m_module != nullptr && !m_keepLoaded) FreeLibrary(m_module);
}

BOOL CRtspLibraryModule::Bind() {
  RtspLibraryCalls calls{};
  const BOOL bound = BindOne(m_module, DLLRTSP_INITIALIZE_EXPORT, &calls.Initialize) &&
                     BindOne(m_module, DLLRTSP_SET_CALLBACK_LISTENER_EXPORT, &calls.SetCallbackListener) &&
                     BindOne(m_module, DLLRTSP_SET_CONFIG_EXT_EXPORT, &calls.SetConfigExt) &&
                     BindOne(m_module, DLLRTSP_START_DELIVERY_EXPORT, &calls.StartDelivery) &&
                     BindOne(m_module, DLLRTSP_HEALTH_CHECK_DEMAND_EXPORT, &calls.HealthCheckDemand) &&
                     BindOne(m_module, DLLRTSP_STOP_DELIVERY_EXPORT, &calls.StopDelivery) &&
                     BindOne(m_module, DLLRTSP_ABORT_EXPORT, &calls.Abort) &&
                     BindOne(m_module, DLLRTSP_FINALIZE_EXPORT, &calls.Finalize);
  if (bound) m_calls = calls;
  return bound;
}
