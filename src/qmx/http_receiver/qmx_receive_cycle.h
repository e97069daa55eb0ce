// One cycle of the QMX receive thread: request the stream URL once, read the whole reply (one
// QMX frame), queue a copy, close, and tell how long to wait before the next cycle, so that
// requests follow the frames' picture rate. No threads or events here: the exchange with the
// recorder, the queue and the clock are handed in.
#pragma once

#include <windows.h>

#include <memory>

#include "qmx/http_receiver/qmx_receiver_clock.h"

// What the cycle needs of the stream client.
class IQmxStreamExchange {
 public:
  // Sends the request; TRUE for status 200 or 204 with the reply open for reading.
  virtual BOOL Open() = 0;
  // Reads the reply into buffer[*have, capacity), adding what it read to *have. FALSE, with
  // nothing added, when no request is open, the reply has nothing to read, or a read fails.
  virtual BOOL ReadBody(BYTE* buffer, DWORD capacity, DWORD* have) = 0;
  virtual void Close() = 0;

 protected:
  ~IQmxStreamExchange() = default;
};

// Where the frames go.
class IQmxFrameOutlet {
 public:
  // A copy of exactly `length` bytes for the pin.
  virtual void QueueFrame(const BYTE* frame, DWORD length) = 0;
  // The frame's first 120 bytes (only frames longer than that).
  virtual void TakeReceivedHeader(const BYTE* frame) = 0;

 protected:
  ~IQmxFrameOutlet() = default;
};

// The settings a cycle reads.
struct QmxCycleSettings {
  LONG retryCount = 2;
  DWORD retryIntervalSeconds = 30;
  DWORD displayRate = 0;  // tenths of a picture per second, 0 = the frame's own rate
  DWORD playSpeed = 1;
};

enum QmxReceiveState : LONG { kQmxReceiveIdle = 0, kQmxReceiveOpen = 1, kQmxReceiveRead = 2, kQmxReceiveClose = 3 };

// The wait after a cycle that read the frame in `frame` (its first 20 bytes are looked at),
// `elapsed` ms after the cycle began: 0 when no time passed, else 1, for a reply that is no
// frame; for a frame without a rate the display rate's picture time (33 ms without one);
// after a step cycle `elapsed`; with a display rate N of its picture times; otherwise the
// frame's N pictures at normal speed (N x 10^9 / rate, in 64 bits), one picture at any other
// speed. The time the cycle took is taken off, and a result of 0 or less becomes 10.
LONG QmxPacingWait(const BYTE* frame, DWORD elapsed, BOOL stepCycle, const QmxCycleSettings& settings);

// A picture time of the display rate in ms: 1000 / (rate / 10), truncated (150 gives 66).
LONG QmxDisplayRatePictureMs(DWORD displayRate);

class CQmxReceiveCycle {
 public:
  static constexpr DWORD kFrameBufferBytes = 1048576;
  static constexpr LONG kIdleWaitMs = 50000;
  static constexpr LONG kWaitForCommand = -1;

  explicit CQmxReceiveCycle(IQmxReceiverClock& clock);
  BOOL BufferMade() const { return m_buffer != nullptr; }

  // One cycle; the next wait in ms, or kWaitForCommand (the retries are used up: the thread
  // waits for the next command).
  LONG Run(IQmxStreamExchange& exchange, IQmxFrameOutlet& outlet, const QmxCycleSettings& settings, BOOL stepCycle);

  LONG State() const { return m_state; }
  void SetState(LONG state) { m_state = state; }
  LONG FailureCount() const { return m_failures; }
  // The exit: no bytes kept, the buffer freed.
  void Release();

 private:
  LONG OpenFailed(IQmxStreamExchange& exchange, const QmxCycleSettings& settings);
  void TakeFrame(IQmxFrameOutlet& outlet);

  IQmxReceiverClock& m_clock;
  std::unique_ptr<BYTE[]> m_buffer;
  DWORD m_bytes = 0;
  LONG m_failures = 0;
  LONG m_state = kQmxReceiveIdle;
  DWORD m_lastUnratedTime = 0;  // the first picture time of the last frame kept without a rate
};
