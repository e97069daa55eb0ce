// Everything a JPEG HTTP receiver shares between the host's calls, its receive thread and its
// output pin: the settings, the picture queues, the last-picture records, the frame-rate
// statistics, the receive thread's control words and events and its stream client.
//
// The block is owned by the filter but outlives it when the receive thread does not end at
// destruction: the thread then keeps everything it touches, and nothing it uses is freed.
#pragma once

#include <streams.h>

#include <atomic>
#include <vector>

#include "common/queue_manage.h"
#include "common/session_url.h"
#include "jpeg/http_receiver/stream/jpeg_frame_header.h"
#include "jpeg/http_receiver/jpeg_http_client.h"
#include "jpeg/http_receiver/jpeg_receiver_build.h"
#include "lumora/host_sinks.h"
#include "lumora/secure_transport.h"

// Settings behind the settings lock, with the builds' defaults.
struct JpegReceiverSettings {
  LONG proxyMode = 0;
  LONG httpPort = 80;
  LONG timeout = 10;  // seconds
  CString proxyAddress;
  LONG proxyPort = 80;
  CString liveStartUrl;
  CString liveStopUrl;
  LONG retryCount = 2;
  LONG retryInterval = 30;  // seconds
  HWND notifyWindow = nullptr;
  LONG deviceControl = 1;
  CString hostSuffix;
  LONG frameRatePeriod = 10;
  LONG firstFrameNotify = 0;
  LONG startOffset = 0;  // ms
  CString sessionId;
  CString userName;
  CString password;
  CString loginKey;
  LONG liveFrameRate = 0;
  LONG requestRate = 0;
  CString rateQueryUrl;
  CString loginPageUrl;
  CString loginUrl;
  CString logoutUrl;
  CString liveStreamUrl;
  CString playUrl[6];
  CString playRateUrl;
  CString commandUrl;
  CString stopPlayUrl;
  CString prevFrameUrl;
  CString nextFrameUrl;
  CString playFromPictureAltUrl;
  CString playFromPictureUrl;
  CString settingsUrl;
  CString playModeUrl;
  CString aliveCheckUrl;
  LONG aliveCheckInterval = 30;
  CString cameraIdUrl;
  CString blackWhiteUrl;
  CString maskUrl;
  LONG playDirection = 1;
  LONG playSpeed = 1;
  LONG stepMode = 1;
  LONG frameInterval = 1000;
  LONG lagThreshold = 1000;
  LONG continuousPlay = 1;
  double playRate = 1.0;
  LONG smoothMode = 0;
  DWORD requestTime = 0;
  DWORD requestHundredths = 0;
  LONG modelCode = 0;
  LONG playbackPosition = -1;
};

// The receive thread's states.
enum JpegThreadState : LONG {
  kThreadExitRequested = 0,
  kThreadIdle = 1000,
  kThreadConnect = 1001,
  kThreadNothing = 1002,
  kThreadRead = 1003,
  kThreadAnalyse = 1004,
  kThreadDeliver = 1005,
  kThreadClose = 1006,
  kThreadEnded = 1007,
};

// The stream modes (the receive state word).
enum JpegStreamMode : LONG {
  kModeIdle = 0, kModeLive = 1, kModePlaying = 2, kModeStopped = 3, kModePaused = 4, kModeStepping = 5,
  kModeEnding = 7, kModeOneShot = 8,
};

// Receive results read by the host.
enum JpegReceiveResult : LONG {
  kReceiveConnected = 0, kReceiveConnectFailed = 1, kReceiveReadFailed = 2, kReceiveNoPicture = 3,
  kReceiveBufferFault = 4,
};

// The pictures the receive thread queues for the pin: the picture and its time; queued with
// the frame counter as size and the length as extra word.
struct JpegQueuedPicture {
  BYTE* picture;
  LONGLONG timeMs;  // ms since 1970 (UTC)
};

// One-second frame rates averaged over the period.
struct FrameRateStatistics {
  LONG count = 0;
  DWORD windowStart = 0;
  float rates[60] = {};
  LONG filled = 0;
  LONG index = 0;
  float average = 0.0f;
};

class JpegReceiverState {
 public:
  explicit JpegReceiverState(const JpegReceiverBuild& build);
  ~JpegReceiverState();
  JpegReceiverState(const JpegReceiverState&) = delete;
  JpegReceiverState& operator=(const JpegReceiverState&) = delete;

  BOOL EventsMade() const;

  // Frees every queued picture (under the frame-queue lock).
  void ClearFrameQueue();
  // Queues a picture for the pin; with kFrameQueueLimit waiting the oldest is dropped, so the
  // host always sees the newest pictures of a live view.
  BOOL QueuePicture(const BYTE* picture, DWORD length, LONGLONG timeMs, DWORD counter);
  LONG QueuedPictures() const { return frameQueue.NumOfData(); }
  // Posts to the notification window when one is set and still exists.
  void Notify(UINT message, WPARAM code, LPARAM detail);
  // The frame-rate measurement, once per queued picture.
  void CountPictureForRate();
  void ResetFrameRate();
  // The settings a command request is sent with.
  SessionRequestSettings CommandSettings();
  // One setting, or all of them at one moment, copied under the settings lock.
  CString SettingText(CString JpegReceiverSettings::*field);
  LONG SettingNumber(LONG JpegReceiverSettings::*field);
  JpegReceiverSettings SettingsSnapshot();

  static constexpr LONG kFrameQueueLimit = 30;

  const JpegReceiverBuild& build;

  CCritSec settingsLock;
  JpegReceiverSettings settings;
  FrameRateStatistics rate;  // under settingsLock
  // Serialises the command client's requests: the host's commands and the alive-check polls.
  // It lives here, with everything else an alive check left running at destruction uses.
  CCritSec requestLock;

  // Written without a lock by the host.
  std::atomic<LONG> pictureTimeStamps{0};
  std::atomic<LONG> secureMode{0};
  std::atomic<ISecureTransport*> secureCommand{nullptr};
  std::atomic<ISecureTransport*> secureStream{nullptr};
  std::atomic<IExtDataSink*> tagSink{nullptr};
  std::atomic<LONG> loginIdMode{0};
  std::atomic<IFilterNotify*> eventSink{nullptr};
  std::atomic<LONG> eventCookie{0};

  // Pictures.
  CCritSec frameQueueLock;
  CQueueManage frameQueue;
  CQueueManage handOverQueue;
  std::atomic<LONG> handOverChunk{0};
  CCritSec lastPictureLock;
  JpegFrameHeader liveRecord{};   // current header: the newest picture's tags
  JpegFrameHeader shownRecord{};  // last header: the last picture shown in playback
  std::vector<BYTE> lastTagBlock;  // the newest picture's frame header tags

  // Receive thread control.
  HANDLE thread = nullptr;
  HANDLE startEvent = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE exitEvent = nullptr;
  HANDLE cycleDoneEvent = nullptr;
  HANDLE attemptDoneEvent = nullptr;
  HANDLE heartbeatEvent = nullptr;
  // Auto-reset: set by the receive thread when the pacing timer fires, or when a round ends
  // that arms no timer (stepping, one-shot). The playback commands wait on it, never on the
  // timer itself, whose tick belongs to the receive thread.
  HANDLE commandTickEvent = nullptr;
  HANDLE pacingTimer = nullptr;
  std::atomic<LONG> threadState{kThreadIdle};
  std::atomic<LONG> streamMode{kModeIdle};
  std::atomic<LONG> startKind{0};
  std::atomic<LONG> threadCommand{0};
  std::atomic<LONG> phase{0};
  std::atomic<LONG> receiveResult{0};
  std::atomic<LONG> connected{0};
  std::atomic<LONG> codecWord{0};
  std::atomic<LONG> handOverKind{0};
  std::atomic<LONG> channelMessageKind{0};
  std::atomic<LONG> channelMessageSent{0};
  std::atomic<LONG> commandResult{0};
  std::atomic<LONG> endShown{0};
  std::atomic<LONG> endNotified{0};
  std::atomic<LONG> nextRequest{0};
  std::atomic<LONG> stepCount{0};
  std::atomic<LONG> firstFrameSent{0};
  std::atomic<LONG> skipDone{0};
  std::atomic<LONG> speedDivisor{1};
  std::atomic<LONG> speedMultiplier{1};
  std::atomic<double> speedFactor{1.0};
  std::atomic<DWORD> requestStartSeconds{0};
  std::atomic<DWORD> requestStartHundredths{0};
  std::atomic<LONG> frameCounter{0};

  CJpegHttpClientBase* streamClient = nullptr;
};

// The client of a build: korfilters::CJpegHttpClient or camfilters::CJpegHttpClient.
CJpegHttpClientBase* NewJpegHttpClient(const JpegReceiverBuild& build);
