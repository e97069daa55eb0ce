// "JpegInAdapter": a source filter through which the host plays JPEG files of its choosing.
// Each IJpegInAdapter::LoadJpegFile queues one file's bytes; the output pin "Jpeg In Adaptor"
// delivers each file as one JPEG picture sample.
#pragma once

#include <streams.h>

#include "common/queue_source_stream.h"

#include "common/queue_manage.h"
#include "lumora/jpeg_in_adapter.h"

class CJpegInAdapter;

// The output pin. Its streaming thread waits for a queued picture or a request of its owner.
class CJpegInSender : public CQueueSourceStream {
 public:
  CJpegInSender(HRESULT* phr, CJpegInAdapter* filter, CQueueManage* pictures);

  static constexpr LONG kBufferBytes = 0x6400000;  // 100 MiB: one whole file per sample

  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT CheckMediaType(const CMediaType* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;
};

class CJpegInAdapter : public CSource, public IJpegInAdapter, public ISpecifyPropertyPages {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CJpegInAdapter() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  // IJpegInAdapter
  STDMETHODIMP LoadJpegFile(const char* path) override;
  STDMETHODIMP put_Handle(LONG handle) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  static constexpr LONG kMaxQueuedPictures = 30;

 private:
  CJpegInAdapter(LPUNKNOWN outer, HRESULT* phr);
  HRESULT QueuePicture(BYTE* data, DWORD size);

  CCritSec m_csSettings;  // guards m_handle
  CCritSec m_csLoad;      // serialises loads
  LONG m_handle = 0;
  CQueueManage* m_pPictures = nullptr;
  CJpegInSender* m_pPin = nullptr;
};
