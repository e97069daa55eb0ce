// CBaseStreamControl: IAMStreamControl's start and stop times for a pin's stream. The filter
// tells it of every state change (NotifyFilterState, with the start time of a run), of its
// clock and sink; CheckStreamState says whether a sample flows or is discarded. A filter may
// hold this base without handing out IAMStreamControl.
#pragma once

#include <amfilter.h>

class CBaseStreamControl : public IAMStreamControl {
 public:
  enum StreamControlState { STREAM_FLOWING = 0x1000, STREAM_DISCARDING };

  explicit CBaseStreamControl(HRESULT* phr = NULL);
  virtual ~CBaseStreamControl();

  // IAMStreamControl
  STDMETHODIMP StopAt(const REFERENCE_TIME* ptStop = NULL, BOOL bSendExtra = FALSE,
                      DWORD dwCookie = 0) override;
  STDMETHODIMP StartAt(const REFERENCE_TIME* ptStart = NULL, DWORD dwCookie = 0) override;
  STDMETHODIMP GetInfo(AM_STREAM_INFO* pInfo) override;

  // Whether the sample should be delivered, from its start time (stream time) against the
  // start and stop times; raises EC_STREAM_CONTROL_STARTED/STOPPED with their cookies.
  enum StreamControlState CheckStreamState(IMediaSample* pSample);

  void NotifyFilterState(FILTER_STATE new_state, REFERENCE_TIME tStart = 0);
  void Flushing(BOOL bInProgress);
  void SetSyncSource(IReferenceClock* pRefClock);
  void SetFilterGraph(IMediaEventSink* pSink);

  FILTER_STATE FilterState() const { return m_FilterState; }
  REFERENCE_TIME RunStart() const { return m_tRunStart; }

 protected:
  CCritSec m_CritSec;
  enum StreamControlState m_StreamState;
  enum StreamControlState m_StreamStateOnStop;
  REFERENCE_TIME m_tStartTime;
  REFERENCE_TIME m_tStopTime;
  DWORD m_dwStartCookie;
  DWORD m_dwStopCookie;
  volatile BOOL m_bIsFlushing;
  volatile BOOL m_bStopSendExtra;
  volatile BOOL m_bStopExtraSent;
  FILTER_STATE m_FilterState;
  REFERENCE_TIME m_tRunStart;
  IReferenceClock* m_pRefClock;
  IMediaEventSink* m_pSink;

 private:
  void ExecuteStop();
  void ExecuteStart();
  void SendEvent(LONG code, DWORD cookie);
};
