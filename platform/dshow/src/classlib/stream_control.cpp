// CBaseStreamControl: start and stop times of a stream in stream time (sample times). A
// sample before the start time or at/after the stop time is discarded; the transitions
// raise EC_STREAM_CONTROL_STARTED and EC_STREAM_CONTROL_STOPPED with the caller's cookies.
#include <strmctl.h>

// MAX_TIME in either time means that nothing is pending. The stream state starts as flowing, but
// samples are discarded until NotifyFilterState reports a state other than stopped.
CBaseStreamControl::CBaseStreamControl(HRESULT*)
    : m_StreamState(STREAM_FLOWING),
      m_StreamStateOnStop(STREAM_FLOWING),
      m_tStartTime(MAX_TIME),
      m_tStopTime(MAX_TIME),
      m_dwStartCookie(0),
      m_dwStopCookie(0),
      m_bIsFlushing(FALSE),
      m_bStopSendExtra(FALSE),
      m_bStopExtraSent(FALSE),
      m_FilterState(State_Stopped),
      m_tRunStart(0),
      m_pRefClock(NULL),
      m_pSink(NULL) {}

CBaseStreamControl::~CBaseStreamControl() {
  if (m_pRefClock != NULL) m_pRefClock->Release();
}

// A null ptStop stops at once, MAX_TIME cancels a pending stop, and other values set the stop
// time. Each call first clears the "send extra" request of the previous one.
STDMETHODIMP CBaseStreamControl::StopAt(const REFERENCE_TIME* ptStop, BOOL bSendExtra, DWORD dwCookie) {
  CAutoLock lck(&m_CritSec);
  m_bStopSendExtra = FALSE;
  m_bStopExtraSent = FALSE;
  if (ptStop != NULL) {
    if (*ptStop == MAX_TIME) {
      m_tStopTime = MAX_TIME;  // cancels a pending stop
      return NOERROR;
    }
    m_tStopTime = *ptStop;
    m_dwStopCookie = dwCookie;
    m_bStopSendExtra = bSendExtra;
    // The later call wins, here and in StartAt, so when both times are pending the start is not
    // after the stop. With a start pending at 500, a stop at 300 drops that start.
    if (m_tStartTime != MAX_TIME && m_tStartTime > m_tStopTime) m_tStartTime = MAX_TIME;
    return NOERROR;
  }
  // Stop now.
  m_tStopTime = MAX_TIME;
  m_tStartTime = MAX_TIME;
  // Stored before ExecuteStop, which sends it with the event.
  m_dwStopCookie = dwCookie;
  ExecuteStop();
  return NOERROR;
}

STDMETHODIMP CBaseStreamControl::StartAt(const REFERENCE_TIME* ptStart, DWORD dwCookie) {
  CAutoLock lck(&m_CritSec);
  if (ptStart != NULL) {
    if (*ptStart == MAX_TIME) {
      m_tStartTime = MAX_TIME;  // cancels a pending start
      return NOERROR;
    }
    m_tStartTime = *ptStart;
    m_dwStartCookie = dwCookie;
    if (m_tStopTime != MAX_TIME && m_tStopTime < m_tStartTime) m_tStopTime = MAX_TIME;
    return NOERROR;
  }
  // Start now.
  m_tStartTime = MAX_TIME;
  m_dwStartCookie = dwCookie;
  ExecuteStart();
  return NOERROR;
}

STDMETHODIMP CBaseStreamControl::GetInfo(AM_STREAM_INFO* pInfo) {
  if (pInfo == NULL) return E_POINTER;
  // Taken under the lock so that the times, cookies and flags belong to the same moment.
  CAutoLock lck(&m_CritSec);
  pInfo->tStart = m_tStartTime;
  pInfo->tStop = m_tStopTime;
  pInfo->dwStartCookie = m_dwStartCookie;
  pInfo->dwStopCookie = m_dwStopCookie;
  pInfo->dwFlags = m_bStopSendExtra ? AM_STREAM_INFO_STOP_SEND_EXTRA : 0;
  if (m_tStartTime != MAX_TIME) pInfo->dwFlags |= AM_STREAM_INFO_START_DEFINED;
  if (m_tStopTime != MAX_TIME) pInfo->dwFlags |= AM_STREAM_INFO_STOP_DEFINED;
  if (m_StreamState == STREAM_DISCARDING) pInfo->dwFlags |= AM_STREAM_INFO_DISCARDING;
  return NOERROR;
}

// Reached with m_CritSec held, so the sink's Notify runs inside the lock. Without a sink the event
// is dropped.
void CBaseStreamControl::SendEvent(LONG code, DWORD cookie) {
  if (m_pSink != NULL) m_pSink->Notify(code, static_cast<LONG_PTR>(0), static_cast<LONG_PTR>(cookie));
}

void CBaseStreamControl::ExecuteStop() {
  // Stopping a stream that is already discarding raises no second event; ExecuteStart does the
  // same for a flowing one.
  if (m_StreamState == STREAM_DISCARDING) return;
  m_StreamState = STREAM_DISCARDING;
  SendEvent(EC_STREAM_CONTROL_STOPPED, m_dwStopCookie);
}

void CBaseStreamControl::ExecuteStart() {
  if (m_StreamState == STREAM_FLOWING) return;
  m_StreamState = STREAM_FLOWING;
  SendEvent(EC_STREAM_CONTROL_STARTED, m_dwStartCookie);
}

enum CBaseStreamControl::StreamControlState CBaseStreamControl::CheckStreamState(IMediaSample* pSample) {
  CAutoLock lck(&m_CritSec);
  // Comes before the time checks, so samples seen while flushing or stopped use up no pending time
  // and raise no event.
  if (m_bIsFlushing || m_FilterState == State_Stopped) return STREAM_DISCARDING;
  REFERENCE_TIME rtStart = 0;
  REFERENCE_TIME rtStop = 0;
  const bool timed = pSample != NULL && SUCCEEDED(pSample->GetTime(&rtStart, &rtStop));
  if (!timed) return m_StreamState;
  // The start is handled before the stop. With start 500, stop 600 and no extra sample, a first
  // sample at 700 on a discarding stream raises both events in order and is discarded.
  if (m_tStartTime != MAX_TIME && rtStart >= m_tStartTime) {
    m_tStartTime = MAX_TIME;
    ExecuteStart();
  }
  if (m_tStopTime != MAX_TIME && rtStart >= m_tStopTime) {
    // With "send extra", the first sample at or past the stop time still flows.
    if (m_bStopSendExtra && !m_bStopExtraSent && m_StreamState == STREAM_FLOWING) {
      // The stop time stays pending. With a stop at 1000, a sample at 1000 flows, and the next one
      // at 1040 carries out the stop.
      m_bStopExtraSent = TRUE;
      return STREAM_FLOWING;
    }
    m_tStopTime = MAX_TIME;
    ExecuteStop();
  }
  return m_StreamState;
}

void CBaseStreamControl::NotifyFilterState(FILTER_STATE new_state, REFERENCE_TIME tStart) {
  CAutoLock lck(&m_CritSec);
  if (new_state == State_Running) m_tRunStart = tStart;
  if (new_state == State_Stopped) {
    // A stream stopped by StopAt stays stopped until started; a flowing one flows again.
    m_StreamStateOnStop = m_StreamState;
    m_bStopExtraSent = FALSE;
  }
  m_FilterState = new_state;
}

void CBaseStreamControl::Flushing(BOOL bInProgress) {
  CAutoLock lck(&m_CritSec);
  m_bIsFlushing = bInProgress;
}

void CBaseStreamControl::SetSyncSource(IReferenceClock* pRefClock) {
  CAutoLock lck(&m_CritSec);
  // The new clock is referenced before the old one is released, so setting the same clock again
  // cannot drop its last reference.
  if (pRefClock != NULL) pRefClock->AddRef();
  if (m_pRefClock != NULL) m_pRefClock->Release();
  m_pRefClock = pRefClock;
}

void CBaseStreamControl::SetFilterGraph(IMediaEventSink* pSink) {
  CAutoLock lck(&m_CritSec);
  // No reference is taken and the destructor releases none, so the sink must stay alive until it
  // is replaced or set to NULL.
  m_pSink = pSink;
}
