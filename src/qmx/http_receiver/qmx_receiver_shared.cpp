#include "qmx/http_receiver/qmx_receiver_shared.h"

#include "common/device_account.h"
#include "common/random_value.h"

namespace {

HANDLE AutoResetEvent() { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }

// The timer names of all QMX receivers come from one generator.
CNamedRandomSource& QmxRandomSource() {
  static CNamedRandomSource source("QMX_get_random");
  return source;
}

}  // namespace

QmxReceiverShared::QmxReceiverShared(IQmxReceiverClock& receiverClock)
    : clock(receiverClock), commands(commandClient, requestLock, receiverClock, [this] { RaiseNotice(); }) {
  for (HANDLE* event : {&startEvent, &stepEvent, &pauseEvent, &stopEvent, &exitEvent, &ackEvent, &deliveryEvent,
                        &keepAliveAck, &keepAliveStop}) {
    *event = AutoResetEvent();
  }
  deliveryTimer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
  keepAliveTimer = CreateUniquelyNamedTimer(QmxRandomSource(), "HTTP_KEEP_ALIVE_TIMER_%X", &keepAliveTimerName);
  const DeviceAccountDefaults& account = DefaultDeviceAccount();
  settings.userName = account.recorderUser;
  settings.password = account.password;
}

QmxReceiverShared::~QmxReceiverShared() {
  CloseHttpSession(&streamClient);
  CloseHttpSession(&commandClient);
  frames.RemoveAll();
  if (keepAliveThread != nullptr) CloseHandle(keepAliveThread);
  for (HANDLE handle : {startEvent, stepEvent, pauseEvent, stopEvent, exitEvent, ackEvent, deliveryEvent, deliveryTimer,
                        keepAliveTimer, keepAliveAck, keepAliveStop}) {
    if (handle != nullptr) CloseHandle(handle);
  }
}

BOOL QmxReceiverShared::Made() const {
  for (HANDLE handle : {startEvent, stepEvent, pauseEvent, stopEvent, exitEvent, ackEvent, deliveryEvent, deliveryTimer,
                        keepAliveTimer, keepAliveAck, keepAliveStop}) {
    if (handle == nullptr) return FALSE;
  }
  return TRUE;
}

QmxReceiverSettings QmxReceiverShared::Snapshot() {
  CAutoLock guard(&settingsLock);
  return settings;
}

CString QmxReceiverShared::Url(QmxUrl url) {
  CAutoLock guard(&settingsLock);
  return settings.urls[url];
}

SessionRequestSettings QmxReceiverShared::RequestSettings(const QmxPlayTime& time) {
  SessionRequestSettings request;
  CAutoLock guard(&settingsLock);
  request.sessionId = settings.uid;
  request.userName = settings.userName;
  request.password = settings.password;
  request.loginKey = settings.key;
  request.requestTime = time.seconds;
  request.requestHundredths = time.fraction;
  request.httpPort = static_cast<DWORD>(settings.port);
  request.proxyMode = static_cast<DWORD>(settings.proxyMode);
  request.proxyAddress = settings.proxyServer;
  request.proxyPort = static_cast<DWORD>(settings.proxyPort);
  request.timeoutSeconds = settings.timeout;
  request.retryCount = settings.retryCount;
  request.retryInterval = settings.retryInterval;
  return request;
}

QmxCycleSettings QmxReceiverShared::CycleSettings() {
  CAutoLock guard(&settingsLock);
  QmxCycleSettings cycle;
  cycle.retryCount = settings.retryCount;
  cycle.retryIntervalSeconds = static_cast<DWORD>(settings.retryInterval);
  cycle.displayRate = static_cast<DWORD>(settings.displayRate);
  cycle.playSpeed = static_cast<DWORD>(settings.playSpeed);
  return cycle;
}

void QmxReceiverShared::FlushFrames() {
  CAutoLock guard(&queueLock);
  frames.RemoveAll();
}

void QmxReceiverShared::ArmDeliveryTimer(LONGLONG milliseconds) {
  LARGE_INTEGER due;
  due.QuadPart = milliseconds > 0 ? -10000 * milliseconds : -1000;
  SetWaitableTimer(deliveryTimer, &due, 0, nullptr, nullptr, FALSE);
}

void QmxReceiverShared::SetNoticeTarget(CSource* filter) {
  std::lock_guard<std::mutex> guard(m_noticeLock);
  m_noticeTarget = filter;
}

void QmxReceiverShared::RaiseNotice() {
  const DWORD error = GetLastError();
  std::lock_guard<std::mutex> guard(m_noticeLock);
  if (m_noticeTarget == nullptr) return;
  // The filter's lock guards its graph's event sink against a change of graph meanwhile.
  CAutoLock filterLock(m_noticeTarget->pStateLock());
  m_noticeTarget->NotifyEvent(EC_USER + 1, static_cast<LONG_PTR>(error), 0);
}
