// IQmxDecoder's play control: flush, pause, resume, the single steps with their turns of
// direction, the queue count and the time of the picture on show.
#include "qmx/decoder/qmx_decoder.h"

#include <wincrt.h>

#include <ctime>

#include "qmx/decoder/qmx_delivery.h"
#include "qmx/frame/qmx_frame.h"
#include "qmx/frame/qmx_frame_time.h"

STDMETHODIMP CQmxDecoder::FlushQueue(BOOL clearTime) {
  m_delivery->Pause();
  m_delivery->FlushPictures();
  if (clearTime == 1) {
    CAutoLock lock(m_delivery->Lock());
    m_delivery->ClearCurrentTime();
  }
  return S_OK;
}

STDMETHODIMP CQmxDecoder::PauseDelivery() {
  m_delivery->Pause();
  return S_OK;
}

STDMETHODIMP CQmxDecoder::ResumeDelivery() {
  m_delivery->Resume();
  return S_OK;
}

// S_OK also when the picture did not leave within the wait: hosts step paused graphs, whose
// renderer holds the picture back.
STDMETHODIMP CQmxDecoder::Step() {
  if (m_delivery->StepOne()) return S_OK;
  CAutoLock lock(m_delivery->Lock());
  if (m_order.EmptyFrameMark()) {
    m_order.ClearEmptyFrameMark();
    return S_OK;
  }
  m_delivery->Halt();
  return S_FALSE;
}

// Stepping against the direction of play (or in it while it runs fast) turns play first: the
// queue goes, delivery halts, and the intake keeps only pictures beyond the one on show.
HRESULT CQmxDecoder::StepTowards(LONG direction, BYTE fastMode) {
  {
    CAutoLock lock(m_delivery->Lock());
    if (m_order.Direction() != direction || m_order.LastMode() == fastMode) {
      m_order.Turn(direction);
      FlushQueue(0);
      m_delivery->Halt();
      return VFW_S_CANT_CUE;
    }
  }
  return Step();
}

STDMETHODIMP CQmxDecoder::StepForward() { return StepTowards(1, kQmxPlayForwardFast); }

STDMETHODIMP CQmxDecoder::StepBackward() { return StepTowards(-1, kQmxPlayReverseFast); }

STDMETHODIMP CQmxDecoder::get_QueueCount(LONG* count) {
  if (count == nullptr) return E_FAIL;
  *count = m_delivery->Pictures().NumOfData();
  return S_OK;
}

STDMETHODIMP CQmxDecoder::get_CurrentTime(char* buffer) {
  CAutoLock lock(m_delivery->Lock());
  if (buffer == nullptr) return S_OK;
  buffer[0] = '\0';
  const DWORD seconds = m_delivery->CurrentPicture().time;
  if (seconds == 0) return S_OK;
  const __time64_t time = RecorderSecondsToTime(seconds);
  std::tm fields{};
  if (_gmtime64_s(&fields, &time) != 0 ||
      std::strftime(buffer, kQmxCurrentTimeBytes, "%Y/%m/%d %H:%M:%S", &fields) == 0) {
    buffer[0] = '\0';
  }
  return S_OK;
}
