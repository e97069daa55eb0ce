// What the QMX HTTP receiver shares between the host's calls, its receive thread, its
// keep-alive thread and its output pin: the settings and the information map, the play words,
// the frame queue, the two header copies, the receive thread's events, the delivery timer,
// the two HTTP clients and the request lock.
//
// The filter holds the block through a shared pointer and so does each of its threads: a
// thread that does not end within the filter's bounded waits keeps everything it uses, and the
// block is freed when the last of them lets go.
#pragma once

#include <streams.h>

#include <atomic>
#include <mutex>
#include <string>

#include "common/queue_manage.h"
#include "common/session_url.h"
#include "common/settings_map.h"
#include "qmx/http_receiver/qmx_header_copy.h"
#include "qmx/http_receiver/qmx_http_client.h"
#include "qmx/http_receiver/qmx_play_control.h"
#include "qmx/http_receiver/qmx_play_words.h"
#include "qmx/http_receiver/qmx_receive_cycle.h"
#include "qmx/http_receiver/qmx_receiver_clock.h"
#include "qmx/http_receiver/qmx_receiver_settings.h"
#include "qmx/http_receiver/qmx_requests.h"

class QmxReceiverShared {
 public:
  explicit QmxReceiverShared(IQmxReceiverClock& clock);
  ~QmxReceiverShared();
  QmxReceiverShared(const QmxReceiverShared&) = delete;
  QmxReceiverShared& operator=(const QmxReceiverShared&) = delete;

  // Every event, timer and client could be made.
  BOOL Made() const;

  // Settings (under settingsLock).
  QmxReceiverSettings Snapshot();
  CString Url(QmxUrl url);
  // A request's settings: the session, account and key, the connection settings and the play
  // time for TIMEF.
  SessionRequestSettings RequestSettings(const QmxPlayTime& time);
  QmxCycleSettings CycleSettings();

  // Under queueLock, so that the pin never peeks at a frame being freed.
  void FlushFrames();
  // The delivery timer fires once, `milliseconds` from now, or after 0.1 ms for 0 or less.
  void ArmDeliveryTimer(LONGLONG milliseconds);

  // EC_USER+1 with GetLastError() on the filter's graph, while the filter is there.
  void SetNoticeTarget(CSource* filter);
  void RaiseNotice();

  IQmxReceiverClock& clock;
  CCritSec settingsLock;
  QmxReceiverSettings settings;
  CSettingsMap information;  // under settingsLock
  QmxPlayWords words;

  CQueueManage frames;  // data: the frame; size word 0; extra word: its length
  CCritSec queueLock;
  CCritSec infoLock;
  QmxHeaderCopy delivered;  // under infoLock
  QmxHeaderCopy received;   // under infoLock

  // Auto-reset, unnamed: commands to the receive thread, its acknowledgement, and the pin's
  // signal that it delivered the frame a Resume let through.
  HANDLE startEvent = nullptr;
  HANDLE stepEvent = nullptr;
  HANDLE pauseEvent = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE exitEvent = nullptr;
  HANDLE ackEvent = nullptr;
  HANDLE deliveryEvent = nullptr;
  HANDLE deliveryTimer = nullptr;  // manual reset, unnamed: wakes the pin

  CQMX_HttpClient streamClient;   // the receive thread's
  CQMX_HttpClient commandClient;  // the commands' and the keep-alive's, under requestLock
  CCritSec requestLock;
  CQmxRequestSender commands;

  // The keep-alive thread: its timer ("HTTP_KEEP_ALIVE_TIMER_%X"), events, handle and flag.
  HANDLE keepAliveTimer = nullptr;
  std::string keepAliveTimerName;
  HANDLE keepAliveAck = nullptr;
  HANDLE keepAliveStop = nullptr;
  HANDLE keepAliveThread = nullptr;  // under keepAliveLock
  std::mutex keepAliveLock;          // Start and Stop, one at a time
  std::atomic<LONG> keepAliveRunning{0};

 private:
  std::mutex m_noticeLock;
  CSource* m_noticeTarget = nullptr;
};
