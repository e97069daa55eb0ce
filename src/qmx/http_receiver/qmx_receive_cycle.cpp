#include "qmx/http_receiver/qmx_receive_cycle.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "qmx/frame/qmx_frame.h"
#include "qmx/http_receiver/qmx_header_copy.h"

namespace {

constexpr LONG kUnratedPictureMs = 33;
constexpr LONG kShortestWaitMs = 10;

}  // namespace

LONG QmxDisplayRatePictureMs(DWORD displayRate) {
  // Read as the decoder reads its own rate setting: in floating point, so that 1 to 9 give
  // 10,000 to 1,111 ms rather than a division by zero.
  return static_cast<LONG>(1000.0 / (displayRate / 10.0));
}

LONG QmxPacingWait(const BYTE* frame, DWORD elapsed, BOOL stepCycle, const QmxCycleSettings& settings) {
  const LONGLONG taken = static_cast<LONGLONG>(elapsed);
  LONGLONG wait = 0;
  if (frame[0] != kQmxFrameTag) {
    wait = taken == 0 ? 0 : 1;
  } else {
    const DWORD pictures = frame[kQmxFramePictureCountOffset];
    const DWORD rate = ReadBigEndian32(frame + kQmxFramePictureRateOffset);
    if (rate == 0) {
      wait = (settings.displayRate != 0 ? QmxDisplayRatePictureMs(settings.displayRate) : kUnratedPictureMs) - taken;
    } else if (stepCycle) {
      wait = taken;
    } else if (settings.displayRate != 0) {
      wait = static_cast<LONGLONG>(pictures) * QmxDisplayRatePictureMs(settings.displayRate) - taken;
    } else {
      const ULONGLONG span = settings.playSpeed == 1 ? static_cast<ULONGLONG>(pictures) * 1000000000ull : 1000000000ull;
      wait = static_cast<LONGLONG>(span / rate) - taken;
    }
  }
  if (wait <= 0) return kShortestWaitMs;
  return wait > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(wait);
}

CQmxReceiveCycle::CQmxReceiveCycle(IQmxReceiverClock& clock) : m_clock(clock) {
  m_buffer.reset(new (std::nothrow) BYTE[kFrameBufferBytes]());
}

void CQmxReceiveCycle::Release() {
  m_bytes = 0;
  m_buffer.reset();
  m_state = kQmxReceiveIdle;
}

LONG CQmxReceiveCycle::OpenFailed(IQmxStreamExchange& exchange, const QmxCycleSettings& settings) {
  OutputDebugStringA("<-- CreateHttpSession...Err -->\n");
  exchange.Close();
  ++m_failures;
  m_state = kQmxReceiveOpen;
  if (m_failures > 2 && settings.retryCount != -1) {
    OutputDebugStringA("End retry\n");
    return kWaitForCommand;
  }
  OutputDebugStringA("retry\n");
  return static_cast<LONG>(settings.retryIntervalSeconds * 1000);
}

void CQmxReceiveCycle::TakeFrame(IQmxFrameOutlet& outlet) {
  const BYTE* frame = m_buffer.get();
  // Frames without a picture rate come in the order of their pictures' times: one older than
  // the last kept is dropped.
  if (ReadBigEndian32(frame + kQmxFramePictureRateOffset) == 0) {
    const DWORD first = ReadBigEndian32(frame + kQmxFirstPictureTimeOffset);
    if (first < m_lastUnratedTime) return;
    m_lastUnratedTime = first;
  }
  if (m_bytes > kQmxHeaderCopyBytes) {
    outlet.TakeReceivedHeader(frame);
  } else {
    char line[96];
    std::snprintf(line, sizeof line, "有効データで無い　m_nStreamSize[%d]\n", static_cast<int>(m_bytes));
    OutputDebugStringA(line);
  }
  // The frame goes on unexamined, tag and total length too: the decoder refuses what it
  // cannot read.
  outlet.QueueFrame(frame, m_bytes);
}

LONG CQmxReceiveCycle::Run(IQmxStreamExchange& exchange, IQmxFrameOutlet& outlet, const QmxCycleSettings& settings,
                           BOOL stepCycle) {
  const DWORD start = m_clock.Now();
  if (m_state == kQmxReceiveIdle || m_buffer == nullptr) return kIdleWaitMs;
  m_bytes = 0;
  std::memset(m_buffer.get(), 0, 4);
  if (!exchange.Open()) return OpenFailed(exchange, settings);
  m_failures = 0;
  m_state = kQmxReceiveRead;
  // A read that fails starts the count again from 0; one that succeeds leaves it at -1, so
  // that after a frame the fourth failed open in a row ends the retries.
  m_failures = -1;
  if (!exchange.ReadBody(m_buffer.get(), kFrameBufferBytes, &m_bytes)) {
    exchange.Close();
    ++m_failures;
    m_state = kQmxReceiveOpen;
    return static_cast<LONG>(settings.retryIntervalSeconds * 1000);
  }
  if (m_bytes > 0) TakeFrame(outlet);
  m_bytes = 0;
  m_state = kQmxReceiveClose;
  exchange.Close();
  m_state = kQmxReceiveOpen;
  return QmxPacingWait(m_buffer.get(), m_clock.Now() - start, stepCycle, settings);
}
