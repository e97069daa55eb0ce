#include "rtp/rtsp/rtsp_session_thread.h"

#include <cstdio>

#include "rtp/rtsp/rtsp_notice.h"
#include "rtp/rtsp/rtsp_packet_listener.h"
#include "rtp/rtsp/tunnel/tunnel_relay.h"

namespace {

constexpr DWORD kThreadStartWaitMs = 10000;

struct LoopSettings {
  LONG retryCount;
  DWORD retryWaitMs;
  DWORD healthWaitMs;
};

LoopSettings ReadLoopSettings(RtspReceiverShared& gd) {
  CAutoLock guard(&gd.settingsLock);
  return LoopSettings{gd.retryCount, static_cast<DWORD>(gd.retryInterval) * 1000,
                      static_cast<DWORD>(gd.healthCheckInterval) * 1000};
}

LONG TunnelFlag(RtspReceiverShared& gd) {
  CAutoLock guard(&gd.settingsLock);
  return gd.tunnel;
}

}  // namespace

DWORD RtspStopWaitMs(RtspReceiverShared& gd) {
  CAutoLock guard(&gd.settingsLock);
  return gd.timeout > 0 ? static_cast<DWORD>(gd.timeout) * 1000 : 10000;
}

void COverRTSPThread::ReportWhileDestroying(const char* format, LONG result) {
  LONG expected = 1;
  if (!m_gd->destroying.compare_exchange_strong(expected, 0)) return;
  char line[256];
  std::snprintf(line, sizeof line, format, static_cast<int>(result));
  OutputDebugStringA(line);
}

LONG COverRTSPThread::RtspDllStartLive() {
  RtspReceiverShared& gd = *m_gd;
  LONG result = gd.library.SetCallbackListener(&gd.sessionHandle, RtspListenerCallback, this);
  if (result != 0) return result;
  // Tunnelled, the library connects to the relay, which accepts that one connection while
  // this attempt runs.
  COverHTTPThread* relay = TunnelFlag(gd) == 1 ? gd.relay.load() : nullptr;
  WORD relayPort = 0;
  if (TunnelFlag(gd) == 1) {
    relayPort = relay != nullptr ? relay->ExpectConnection() : 0;
    if (relayPort == 0) PostRtspNotice(gd, kRtspNoticeOther);
  }
  m_config.Fill(gd, relayPort);
  result = gd.library.SetConfigExt(&gd.sessionHandle, &m_config.block1, &m_config.block2, &m_config.block3);
  if (result == 0) result = gd.library.StartDelivery(&gd.sessionHandle, &m_config.delivery1, &m_config.delivery2);
  if (relay != nullptr) relay->EndExpecting();
  if (result != 0) return result;
  gd.state = kRtspDelivering;
  return 0;
}

LONG COverRTSPThread::RtspDllStopLive() { return m_gd->library.StopDelivery(&m_gd->sessionHandle); }

DWORD COverRTSPThread::AfterFailure(LONG result, LONG retryCount, DWORD retryWaitMs) {
  NotifyRtspError(*m_gd, result);
  RtspDllStopLive();
  if (retryCount == 0) {
    m_gd->state = kRtspIdle;
    return INFINITE;
  }
  m_gd->state = kRtspStarting;
  return retryWaitMs;
}

BOOL COverRTSPThread::TryStart(LONG* result) {
  // Paired with StopLive: either this thread sees the stop coming and leaves the attempt to
  // it, or StopLive sees the attempt running and aborts it.
  m_gd->attemptRunning = 1;
  if (m_gd->stopPending.load() != 0) {
    m_gd->attemptRunning = 0;
    return FALSE;
  }
  *result = RtspDllStartLive();
  m_gd->attemptRunning = 0;
  return TRUE;
}

void COverRTSPThread::manage_process() {
  RtspReceiverShared& gd = *m_gd;
  DWORD wait = INFINITE;
  LONG retries = 0;
  const HANDLE requests[3] = {gd.startEvent, gd.stopEvent, gd.exitEvent};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(3, requests, FALSE, wait);
    const LoopSettings settings = ReadLoopSettings(gd);
    if (woke == WAIT_OBJECT_0) {
      gd.state = kRtspStarting;
      ResetEvent(gd.startEvent);
      LONG result = 0;
      if (!TryStart(&result)) continue;  // the stop request is next
      if (result == 0) {
        wait = settings.healthWaitMs;
        retries = 0;
        continue;
      }
      ReportWhileDestroying("COverRTSPThread::manage_process(){ RtspDllStartLive = %d} \n", result);
      wait = AfterFailure(result, settings.retryCount, settings.retryWaitMs);
    } else if (woke == WAIT_OBJECT_0 + 1) {
      ResetEvent(gd.stopEvent);
      gd.stopPending = 0;
      const LONG result = RtspDllStopLive();
      if (result != 0) ReportWhileDestroying("COverRTSPThread::manage_process(){ RtspDllStopLive = %d} \n", result);
      gd.state = kRtspIdle;
      wait = INFINITE;
      SetEvent(gd.acknowledgeEvent);
    } else if (woke == WAIT_OBJECT_0 + 2) {
      ResetEvent(gd.exitEvent);
      gd.library.Finalize(&gd.sessionHandle);
      gd.sessionHandle = 0;
      gd.state = kRtspNoThread;
      gd.sessionThreadAlive = 0;
      SetEvent(gd.exitAcknowledgeEvent);
      return;
    } else if (woke == WAIT_TIMEOUT && gd.state == kRtspDelivering) {
      const LONG result = gd.library.HealthCheckDemand(&gd.sessionHandle);
      if (result == 0) continue;
      ReportWhileDestroying("COverRTSPThread::manage_process(){ DllRtsp_HealthCheckDemand = %d} \n", result);
      wait = AfterFailure(result, settings.retryCount, settings.retryWaitMs);
    } else if (woke == WAIT_TIMEOUT) {
      if (settings.retryCount != -1 && retries >= settings.retryCount) {
        gd.state = kRtspIdle;
        wait = INFINITE;
        retries = 0;
        continue;
      }
      LONG result = 0;
      if (!TryStart(&result)) continue;
      ++retries;
      if (result == 0) {
        wait = settings.healthWaitMs;
        retries = 0;
        continue;
      }
      NotifyRtspError(gd, result);
      RtspDllStopLive();
    } else if (woke == WAIT_FAILED) {
      Sleep(10);  // a closed handle would otherwise spin; the exit request still ends the loop
    }
  }
}

DWORD WINAPI RtspThreadProc(LPVOID shared) {
  auto* gd = static_cast<RtspReceiverShared*>(shared);
  COverRTSPThread context(gd);
  gd->sessionHandle = 0;
  gd->destroying = 0;
  const LONG initialized = gd->library.Initialize(&gd->sessionHandle);
  if (initialized != 0) NotifyRtspError(*gd, initialized);
  gd->sessionThreadAlive = 1;
  if (!SetEvent(gd->acknowledgeEvent)) {
    gd->sessionThreadAlive = 0;
    SetEvent(gd->exitAcknowledgeEvent);
    return 0;
  }
  context.manage_process();
  return 0;
}

HRESULT StartSessionThread(RtspReceiverShared* gd) {
  if (gd->sessionThreadAlive == 1) return E_FAIL;
  gd->sessionThread = CreateThread(nullptr, 0, RtspThreadProc, gd, 0, nullptr);
  if (gd->sessionThread == nullptr) return E_OUTOFMEMORY;
  WaitForSingleObject(gd->acknowledgeEvent, kThreadStartWaitMs);
  if (!ResetEvent(gd->acknowledgeEvent) || gd->sessionThreadAlive != 1) {
    CloseHandle(gd->sessionThread);
    gd->sessionThread = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

BOOL RequestSessionStop(RtspReceiverShared& gd) {
  gd.stopPending = 1;
  if (gd.attemptRunning.load() != 0) gd.library.Abort(&gd.sessionHandle);
  ResetEvent(gd.acknowledgeEvent);
  SetEvent(gd.stopEvent);
  const BOOL acknowledged = WaitForSingleObject(gd.acknowledgeEvent, RtspStopWaitMs(gd)) == WAIT_OBJECT_0;
  ResetEvent(gd.stopEvent);
  if (!acknowledged) gd.stopPending = 0;
  ResetEvent(gd.acknowledgeEvent);
  return acknowledged;
}
