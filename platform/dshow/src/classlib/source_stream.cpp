// CSourceStream: the output pin's streaming thread. Active (pause from stopped) makes the
// thread and hands it CMD_INIT then CMD_PAUSE; Inactive decommits the allocator (so a
// blocked GetDeliveryBuffer returns) and hands it CMD_STOP and CMD_EXIT.
#include <source.h>
#include <wchar_util.h>

#include <string>

CSourceStream::CSourceStream(LPCTSTR pObjectName, HRESULT* phr, CSource* ps, LPCWSTR pPinName)
    : CAMThread(phr), CBaseOutputPin(pObjectName, ps, ps->pStateLock(), phr, pPinName), m_pFilter(ps) {
  const HRESULT hr = m_pFilter->AddPin(this);
  if (FAILED(hr) && phr != NULL) *phr = hr;
}

CSourceStream::~CSourceStream() { m_pFilter->RemovePin(this); }

HRESULT CSourceStream::CheckMediaType(const CMediaType* pMediaType) {
  CAutoLock lock(m_pFilter->pStateLock());
  CMediaType mt;
  GetMediaType(&mt);
  return mt == *pMediaType ? NOERROR : E_FAIL;
}

// The pin with a single type answers position 0 from GetMediaType(CMediaType*).
HRESULT CSourceStream::GetMediaType(int iPosition, CMediaType* pMediaType) {
  CAutoLock lock(m_pFilter->pStateLock());
  if (iPosition < 0) return E_INVALIDARG;
  if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
  return GetMediaType(pMediaType);
}

STDMETHODIMP CSourceStream::QueryId(LPWSTR* Id) {
  CheckPointer(Id, E_POINTER);
  const int i = 1 + m_pFilter->FindPinNumber(static_cast<IPin*>(this));
  if (i < 1) return VFW_E_NOT_FOUND;
  WCHAR text[12];
  const std::u16string number = lumora::wtext::FromUtf8(std::to_string(i));
  lumora::wtext::CopyBounded(text, 12, number.c_str());
  return AMGetWideString(text, Id);
}

HRESULT CSourceStream::Active() {
  CAutoLock lock(m_pFilter->pStateLock());
  if (m_pFilter->IsActive()) return S_FALSE;
  if (!IsConnected()) return NOERROR;
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr)) return hr;
  if (!Create()) return E_FAIL;
  hr = Init();
  if (FAILED(hr)) return hr;
  return Pause();
}

HRESULT CSourceStream::Inactive() {
  CAutoLock lock(m_pFilter->pStateLock());
  if (!IsConnected()) return NOERROR;
  HRESULT hr = CBaseOutputPin::Inactive();
  if (FAILED(hr)) return hr;
  if (ThreadExists()) {
    hr = Stop();
    if (FAILED(hr)) return hr;
    hr = Exit();
    if (FAILED(hr)) return hr;
    Close();
  }
  return NOERROR;
}

DWORD CSourceStream::ThreadProc() {
  Command com;
  do {
    com = GetRequest();
    if (com != CMD_INIT) Reply(static_cast<DWORD>(E_UNEXPECTED));
  } while (com != CMD_INIT);

  HRESULT hr = OnThreadCreate();
  if (FAILED(hr)) {
    OnThreadDestroy();
    Reply(static_cast<DWORD>(hr));
    return 1;
  }
  Reply(NOERROR);

  Command cmd;
  do {
    cmd = GetRequest();
    switch (cmd) {
      case CMD_EXIT:
        Reply(NOERROR);
        break;
      case CMD_RUN:
      case CMD_PAUSE:
        // Answered before the loop, so that the filter's Pause returns while streaming.
        Reply(NOERROR);
        DoBufferProcessingLoop();
        break;
      case CMD_STOP:
        // The loop returned on this request without answering it.
        Reply(NOERROR);
        break;
      default:
        Reply(static_cast<DWORD>(E_NOTIMPL));
        break;
    }
  } while (cmd != CMD_EXIT);

  hr = OnThreadDestroy();
  return FAILED(hr) ? 1 : 0;
}

HRESULT CSourceStream::DoBufferProcessingLoop() { return DoBufferProcessing(); }

HRESULT CSourceStream::DoBufferProcessing() {
  Command com;
  OnThreadStartPlay();
  do {
    while (!CheckRequest(&com)) {
      IMediaSample* pSample = NULL;
      HRESULT hr = GetDeliveryBuffer(&pSample, NULL, NULL, 0);
      if (FAILED(hr)) {
        Sleep(1);
        continue;  // the allocator is decommitted while a stop is on its way
      }
      hr = FillBuffer(pSample);
      if (hr == S_OK) {
        hr = Deliver(pSample);
        pSample->Release();
        // Downstream refused or failed: wait for the next request.
        if (hr != S_OK) return S_OK;
      } else if (hr == S_FALSE) {
        pSample->Release();
        DeliverEndOfStream();
        return S_OK;
      } else {
        pSample->Release();
        DeliverEndOfStream();
        m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
        return hr;
      }
    }
    // Run and pause requests are answered here; a stop ends the loop unanswered.
    if (com == CMD_RUN || com == CMD_PAUSE) {
      Reply(NOERROR);
    } else if (com != CMD_STOP) {
      Reply(static_cast<DWORD>(E_UNEXPECTED));
    }
  } while (com != CMD_STOP);
  return S_FALSE;
}
