#include "jpeg/adapters/jpeg_in/jpeg_in_adapter.h"

#include <wincrt.h>

#include <cstdio>
#include <new>

#include "common/property_pages.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateJpegInAdapter(LPUNKNOWN outer, HRESULT* phr) { return CJpegInAdapter::CreateInstance(outer, phr); }

CUnknown* CALLBACK CJpegInAdapter::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CJpegInAdapter>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CJpegInAdapter(o, h); });
}

CJpegInAdapter::CJpegInAdapter(LPUNKNOWN outer, HRESULT* phr)
    : CSource(NAME("JpegInAdapter"), outer, CLSID_JpegInAdapter) {
  m_pPictures = new (std::nothrow) CQueueManage();
  if (m_pPictures != nullptr) m_pPin = new (std::nothrow) CJpegInSender(phr, this, m_pPictures);
  if (m_pPin == nullptr) *phr = E_OUTOFMEMORY;
}

CJpegInAdapter::~CJpegInAdapter() {
  delete m_pPin;
  if (m_pPictures != nullptr) m_pPictures->RemoveAll();
  delete m_pPictures;
}

STDMETHODIMP CJpegInAdapter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IJpegInAdapter) return GetInterface(static_cast<IJpegInAdapter*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

// The page named here is not one the module serves. Hosts may compare the identifier, so it
// stays; a property frame that cannot create it simply shows no page for the adapter.
STDMETHODIMP CJpegInAdapter::GetPages(CAUUID* pages) { return NameOnePropertyPage(pages, CLSID_JpegInAdapterPropertyPage); }

STDMETHODIMP CJpegInAdapter::put_Handle(LONG handle) {
  if (handle == 0) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_handle = handle;
  return S_OK;
}

namespace {

// The whole file in a new buffer: S_OK, or E_FAIL when it cannot be read, cannot be had or
// would not fit one sample of the output pin.
HRESULT ReadWholeFile(FILE* file, BYTE** data, DWORD* size) {
  if (std::fseek(file, 0, SEEK_END) != 0) return E_FAIL;
  const long length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) return E_FAIL;
  if (length > CJpegInSender::kBufferBytes) {
    OutputDebugStringA("JpegInAdapter: the file is larger than the 100 MiB sample, not loaded\n");
    return E_FAIL;
  }
  BYTE* buffer = new (std::nothrow) BYTE[length > 0 ? length : 1]();
  if (buffer == nullptr) return E_FAIL;
  if (std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
    delete[] buffer;
    return E_FAIL;
  }
  *data = buffer;
  *size = static_cast<DWORD>(length);
  return S_OK;
}

}  // namespace

// Too many unplayed files mean nobody is draining the queue: they are dropped rather than
// kept growing. An empty file is queued too; the pin skips it.
STDMETHODIMP CJpegInAdapter::LoadJpegFile(const char* path) {
  if (path == nullptr) return E_INVALIDARG;
  CAutoLock lock(&m_csLoad);
  if (m_pPictures->NumOfData() >= kMaxQueuedPictures) m_pPictures->RemoveAll();
  FILE* file = nullptr;
  if (fopen_s(&file, path, "rb") != 0 || file == nullptr) return E_FAIL;
  BYTE* data = nullptr;
  DWORD size = 0;
  HRESULT hr = ReadWholeFile(file, &data, &size);
  std::fclose(file);
  return SUCCEEDED(hr) ? QueuePicture(data, size) : hr;
}

// The queue's own node allocation may throw; the picture is then dropped, not leaked.
HRESULT CJpegInAdapter::QueuePicture(BYTE* data, DWORD size) {
  try {
    m_pPictures->PutData(data, size, 0);
    return S_OK;
  } catch (const std::bad_alloc&) {
    delete[] data;
    return E_FAIL;
  }
}
