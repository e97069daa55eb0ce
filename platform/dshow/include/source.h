// CSource and CSourceStream: a source filter whose output pins each run a streaming thread.
// The thread is made when the filter pauses from stopped (Active) and ended when it stops
// (Inactive); between, DoBufferProcessingLoop fills and delivers samples.
#pragma once

#include <amfilter.h>

class CSourceStream;

class CSource : public CBaseFilter {
 public:
  CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid, HRESULT* phr);
  CSource(LPCTSTR pName, LPUNKNOWN lpunk, CLSID clsid);
  ~CSource();

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;

  CCritSec* pStateLock() { return &m_cStateLock; }

  // Pins add and remove themselves (CSourceStream's constructor and destructor).
  HRESULT AddPin(CSourceStream*);
  HRESULT RemovePin(CSourceStream*);

  STDMETHODIMP FindPin(LPCWSTR Id, IPin** ppPin) override;
  int FindPinNumber(IPin* iPin);

 protected:
  int m_iPins;
  CSourceStream** m_paStreams;
  CCritSec m_cStateLock;
};

class CSourceStream : public CAMThread, public CBaseOutputPin {
 public:
  CSourceStream(LPCTSTR pObjectName, HRESULT* phr, CSource* pms, LPCWSTR pName);
  virtual ~CSourceStream();

 protected:
  CSource* m_pFilter;

  // Fills one sample; S_FALSE ends the stream (end of stream goes downstream).
  virtual HRESULT FillBuffer(IMediaSample* pSamp) = 0;

  virtual HRESULT OnThreadCreate() { return NOERROR; }
  virtual HRESULT OnThreadDestroy() { return NOERROR; }
  virtual HRESULT OnThreadStartPlay() { return NOERROR; }

  HRESULT Active() override;
  HRESULT Inactive() override;

 public:
  enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };
  HRESULT Init() { return (HRESULT)CallWorker(CMD_INIT); }
  HRESULT Exit() { return (HRESULT)CallWorker(CMD_EXIT); }
  HRESULT Run() { return (HRESULT)CallWorker(CMD_RUN); }
  HRESULT Pause() { return (HRESULT)CallWorker(CMD_PAUSE); }
  HRESULT Stop() { return (HRESULT)CallWorker(CMD_STOP); }
  using CBaseOutputPin::Run;

 protected:
  Command GetRequest() { return (Command)CAMThread::GetRequest(); }
  BOOL CheckRequest(Command* pCom) { return CAMThread::CheckRequest((DWORD*)pCom); }

  // The thread: answers CMD_INIT after OnThreadCreate, answers CMD_PAUSE (or CMD_RUN) before
  // calling DoBufferProcessingLoop, and answers CMD_STOP once the loop has returned.
  DWORD ThreadProc() override;
  // The streaming loop, entered once the pause (or run) is answered and left with a stop
  // pending. The default calls DoBufferProcessing, so a pin may replace either.
  virtual HRESULT DoBufferProcessingLoop();
  // The class library's loop: gets, fills and delivers samples until a request is pending
  // or delivery fails; answers run and pause requests and returns on a stop.
  virtual HRESULT DoBufferProcessing();

  HRESULT CheckMediaType(const CMediaType* pMediaType) override;
  HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
  // The single type of a pin that offers one (GetMediaType(0) answers it).
  virtual HRESULT GetMediaType(CMediaType*) { return E_UNEXPECTED; }

  STDMETHODIMP QueryId(LPWSTR* Id) override;
};
