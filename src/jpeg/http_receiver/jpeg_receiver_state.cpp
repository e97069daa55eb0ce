#include "jpeg/http_receiver/jpeg_receiver_state.h"

#include <cstring>
#include <new>

#include "common/device_account.h"

CJpegHttpClientBase* NewJpegHttpClient(const JpegReceiverBuild& build) {
  if (build.IsCamera()) return new camfilters::CJpegHttpClient();
  return new korfilters::CJpegHttpClient();
}

JpegReceiverState::JpegReceiverState(const JpegReceiverBuild& build) : build(build) {
  settings.userName = build.defaultUser;
  settings.password = DefaultDeviceAccount().password;
  startEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  exitEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  cycleDoneEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  attemptDoneEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  heartbeatEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  commandTickEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  pacingTimer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
  streamClient = NewJpegHttpClient(build);
}

JpegReceiverState::~JpegReceiverState() {
  ClearFrameQueue();
  for (HANDLE* handle : {&startEvent, &stopEvent, &exitEvent, &cycleDoneEvent, &attemptDoneEvent, &heartbeatEvent,
                         &commandTickEvent, &pacingTimer}) {
    if (*handle != nullptr) CloseHandle(*handle);
    *handle = nullptr;
  }
  if (streamClient != nullptr) CloseHttpSession(streamClient);
  delete streamClient;
}

BOOL JpegReceiverState::EventsMade() const {
  return startEvent != nullptr && stopEvent != nullptr && exitEvent != nullptr && cycleDoneEvent != nullptr &&
         attemptDoneEvent != nullptr && heartbeatEvent != nullptr && commandTickEvent != nullptr && pacingTimer != nullptr;
}

void JpegReceiverState::ClearFrameQueue() {
  CAutoLock guard(&frameQueueLock);
  for (;;) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0;
    DWORD_PTR extra = 0;
    frameQueue.GetData(&data, &size, &extra);
    if (data == nullptr) break;
    auto* record = reinterpret_cast<JpegQueuedPicture*>(data);
    delete[] record->picture;
    delete[] data;
  }
  frameQueue.RemoveAll();
}

BOOL JpegReceiverState::QueuePicture(const BYTE* picture, DWORD length, LONGLONG timeMs, DWORD counter) {
  BYTE* copy = new (std::nothrow) BYTE[length];
  BYTE* record = new (std::nothrow) BYTE[sizeof(JpegQueuedPicture)];
  if (copy == nullptr || record == nullptr) {
    delete[] copy;
    delete[] record;
    return FALSE;
  }
  std::memcpy(copy, picture, length);
  auto* queued = reinterpret_cast<JpegQueuedPicture*>(record);
  queued->picture = copy;
  queued->timeMs = timeMs;
  CAutoLock guard(&frameQueueLock);
  while (frameQueue.NumOfData() >= kFrameQueueLimit) {
    BYTE* oldest = nullptr;
    DWORD_PTR size = 0;
    DWORD_PTR extra = 0;
    frameQueue.GetData(&oldest, &size, &extra);
    if (oldest == nullptr) break;
    delete[] reinterpret_cast<JpegQueuedPicture*>(oldest)->picture;
    delete[] oldest;
  }
  frameQueue.PutData(record, counter, length);
  return TRUE;
}

void JpegReceiverState::Notify(UINT message, WPARAM code, LPARAM detail) {
  HWND window = nullptr;
  {
    CAutoLock guard(&settingsLock);
    window = settings.notifyWindow;
  }
  // A window the host has not set, or has destroyed since, gets nothing.
  if (window == nullptr || !IsWindow(window)) return;
  PostMessageA(window, message, code, detail);
}

void JpegReceiverState::ResetFrameRate() {
  CAutoLock guard(&settingsLock);
  rate = FrameRateStatistics{};
}

void JpegReceiverState::CountPictureForRate() {
  CAutoLock guard(&settingsLock);
  const LONG period = settings.frameRatePeriod;
  if (period <= 0) return;
  const DWORD now = timeGetTime();
  if (rate.windowStart == 0) {
    rate.windowStart = now;
    rate.count = 1;
    return;
  }
  ++rate.count;
  const DWORD elapsed = now - rate.windowStart;
  if (elapsed <= 999) return;
  rate.rates[rate.index] = static_cast<float>(rate.count) / (static_cast<float>(elapsed) / 1000.0f);
  if (rate.filled < period) ++rate.filled;
  rate.index = (rate.index + 1) % period;
  float sum = 0.0f;
  for (LONG i = 0; i < rate.filled; ++i) sum += rate.rates[i];
  rate.average = sum / static_cast<float>(rate.filled);
  rate.windowStart = now;
  rate.count = 0;
}

CString JpegReceiverState::SettingText(CString JpegReceiverSettings::*field) {
  CAutoLock guard(&settingsLock);
  return settings.*field;
}

LONG JpegReceiverState::SettingNumber(LONG JpegReceiverSettings::*field) {
  CAutoLock guard(&settingsLock);
  return settings.*field;
}

JpegReceiverSettings JpegReceiverState::SettingsSnapshot() {
  CAutoLock guard(&settingsLock);
  return settings;
}

SessionRequestSettings JpegReceiverState::CommandSettings() {
  SessionRequestSettings out;
  CAutoLock guard(&settingsLock);
  out.sessionId = settings.sessionId;
  out.loginIdMode = loginIdMode;
  out.userName = settings.userName;
  out.password = settings.password;
  out.loginKey = settings.loginKey;
  out.requestTime = settings.requestTime;
  out.requestHundredths = settings.requestHundredths;
  out.httpPort = static_cast<DWORD>(settings.httpPort);
  out.proxyMode = static_cast<DWORD>(settings.proxyMode);
  out.proxyAddress = settings.proxyAddress;
  out.proxyPort = static_cast<DWORD>(settings.proxyPort);
  out.timeoutSeconds = settings.timeout;
  out.hostSuffix = settings.hostSuffix;
  out.retryCount = settings.retryCount;
  out.retryInterval = settings.retryInterval;
  out.secure = secureCommand;
  out.secureMode = secureMode;
  return out;
}
