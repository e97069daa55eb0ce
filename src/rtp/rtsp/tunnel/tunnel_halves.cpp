#include "rtp/rtsp/tunnel/tunnel_halves.h"

#include <cstring>
#include <new>
#include <vector>

#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtp/rtsp/tunnel/tunnel_http_client.h"
#include "rtp/rtsp/tunnel/tunnel_request.h"

namespace {

constexpr DWORD kHalfStartWaitMs = 10000;
constexpr DWORD kSecureReadBytes = 8192;
constexpr DWORD kSecureIdleMs = 5000;

// A half's client, made as the half comes up, and the half's acknowledgement either way (the
// alive flag tells whether it came up).
template <class Control>
CHttpClient_Rtsp* BeginHalf(Control& half) {
  CHttpClient_Rtsp* client = new (std::nothrow) CHttpClient_Rtsp();
  half.client = client;
  if (client != nullptr) half.alive = 1;
  SetEvent(half.acknowledgeEvent);
  return client;
}

template <class Control>
void EndHalf(Control& half, CHttpClient_Rtsp* client) {
  half.client = nullptr;
  delete client;
  half.alive = 0;
  SetEvent(half.acknowledgeEvent);
}

ISecureTransport* SecureInstance(RtspReceiverShared& gd, int index) {
  return gd.secureMode == 1 ? gd.secure[index] : nullptr;
}

void QueueDownstream(RtspReceiverShared& gd, const BYTE* bytes, size_t length) {
  BYTE* copy = new (std::nothrow) BYTE[length];
  if (copy == nullptr) return;
  std::memcpy(copy, bytes, length);
  gd.downstreamQueue->PutData(copy, 0, length);
}

BOOL OpenTunnelGet(RtspReceiverShared& gd, CHttpClient_Rtsp* client) {
  const TunnelRequest request = ReadTunnelRequest(gd);
  FillTunnelClient(client, request);
  if (ISecureTransport* secure = SecureInstance(gd, 0)) {
    DWORD status = 0;
    if (OpenSecureTunnelGet(secure, request, &status) == 0 && (status == 200 || status == 204)) return TRUE;
    client->m_lastError = status == 401 ? kHttpErrorUnauthorized : status == 404 ? kHttpErrorNotFound : kHttpErrorStatus;
    Sleep(50);
    return FALSE;
  }
  client->ClearAbort();
  return client->OpenTunnelGet();
}

// One read of the open GET answer; FALSE when the tunnel is gone.
BOOL ReadTunnelGet(RtspReceiverShared& gd, CHttpClient_Rtsp* client, DWORD* lastBytes) {
  if (ISecureTransport* secure = SecureInstance(gd, 0)) {
    BYTE buffer[kSecureReadBytes];
    DWORD status = 0;
    DWORD count = 0;
    if (secure->Query(buffer, sizeof buffer, &status, &count) != 0) return FALSE;
    if (count > 0) {
      QueueDownstream(gd, buffer, count);
      *lastBytes = GetTickCount();
    }
    return GetTickCount() - *lastBytes <= kSecureIdleMs;
  }
  std::vector<BYTE> bytes;
  if (!client->ReadTunnelGet(&bytes)) return FALSE;
  QueueDownstream(gd, bytes.data(), bytes.size());
  return TRUE;
}

void CloseTunnelGet(RtspReceiverShared& gd, CHttpClient_Rtsp* client) {
  if (ISecureTransport* secure = SecureInstance(gd, 0))
    secure->Close(1);
  else
    CloseHttpSession(client);
}

void SendTunnelPost(RtspReceiverShared& gd, CHttpClient_Rtsp* client) {
  BYTE* message = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR length = 0;
  gd.upstreamQueue->GetData(&message, &size, &length);
  // A message left from a tunnel that is gone has nowhere to go.
  if (message == nullptr || length == 0 || gd.tunnelCookie.load() == 0) {
    delete[] message;
    return;
  }
  const TunnelRequest request = ReadTunnelRequest(gd);
  if (ISecureTransport* secure = SecureInstance(gd, 1)) {
    if (PostSecureTunnelMessage(secure, request, message, length) != 0) Sleep(50);
    secure->Close(1);
  } else {
    FillTunnelClient(client, request);
    client->ClearAbort();
    client->PostTunnelMessage(message, length);
    CloseHttpSession(client);
  }
  delete[] message;
}

}  // namespace

DWORD WINAPI TunnelGetThreadProc(LPVOID shared) {
  RtspReceiverShared& gd = *static_cast<RtspReceiverShared*>(shared);
  TunnelGetControl& half = gd.get;
  CHttpClient_Rtsp* client = BeginHalf(half);
  if (client == nullptr) return 0;
  // A stop outranks a start that came before it: the tunnel it was for is gone.
  const HANDLE events[3] = {half.exitEvent, half.stopEvent, half.startEvent};
  DWORD wait = INFINITE;
  DWORD lastBytes = 0;
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(3, events, FALSE, wait);
    if (woke == WAIT_OBJECT_0) {
      CloseTunnelGet(gd, client);
      EndHalf(half, client);
      return 0;
    }
    if (woke == WAIT_OBJECT_0 + 1) {
      ResetEvent(half.startEvent);
      CloseTunnelGet(gd, client);
      wait = INFINITE;
      SetEvent(half.acknowledgeEvent);
    } else if (woke == WAIT_OBJECT_0 + 2) {
      if (OpenTunnelGet(gd, client)) {
        lastBytes = GetTickCount();
        SetEvent(gd.getUpEvent);
        wait = 0;  // reads of the answer, with a look at the requests between them
      } else {
        wait = INFINITE;
      }
    } else if (woke == WAIT_TIMEOUT) {
      if (!ReadTunnelGet(gd, client, &lastBytes)) {
        SetEvent(half.failedEvent);
        wait = INFINITE;
      }
    } else if (woke == WAIT_FAILED) {
      Sleep(10);
    }
  }
}

DWORD WINAPI TunnelPostThreadProc(LPVOID shared) {
  RtspReceiverShared& gd = *static_cast<RtspReceiverShared*>(shared);
  TunnelPostControl& half = gd.post;
  CHttpClient_Rtsp* client = BeginHalf(half);
  if (client == nullptr) return 0;
  // The queue's event stays up while messages wait, so each wake posts one and none is
  // missed.
  const HANDLE events[2] = {half.exitEvent, gd.upstreamQueue->GetEvent()};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1)
      SendTunnelPost(gd, client);
    else
      Sleep(10);
  }
  EndHalf(half, client);
  return 0;
}

BOOL StartTunnelHalf(RtspReceiverShared& gd, LPTHREAD_START_ROUTINE proc, HANDLE* thread, HANDLE acknowledge,
                     const std::atomic<LONG>& alive) {
  *thread = CreateThread(nullptr, 0, proc, &gd, 0, nullptr);
  if (*thread == nullptr) return FALSE;
  WaitForSingleObject(acknowledge, kHalfStartWaitMs);
  return alive.load() == 1;
}

void StopTunnelGetRequest(RtspReceiverShared& gd) {
  if (ISecureTransport* secure = SecureInstance(gd, 0))
    secure->Close(1);
  else if (gd.get.client != nullptr)
    AbortHttpRequest(gd.get.client);
}

void StopTunnelPostRequest(RtspReceiverShared& gd) {
  if (ISecureTransport* secure = SecureInstance(gd, 1))
    secure->Close(1);
  else if (gd.post.client != nullptr)
    AbortHttpRequest(gd.post.client);
}

BOOL EndTunnelHalf(RtspReceiverShared& gd, HANDLE* thread, HANDLE exitEvent, HANDLE acknowledge) {
  if (*thread == nullptr) return TRUE;
  SetEvent(exitEvent);
  if (WaitForSingleObject(*thread, RtspStopWaitMs(gd)) != WAIT_OBJECT_0) {
    OutputDebugStringA("COverHTTPThread: a tunnel half did not end in time, left running\n");
    return FALSE;
  }
  ResetEvent(acknowledge);
  CloseHandle(*thread);
  *thread = nullptr;
  return TRUE;
}
