// CMediaSample: an allocator's buffer with times, flags and an attached media type. Its
// last Release clears the per-use state and hands it back to the allocator.
#include <amfilter.h>

#include <algorithm>
#include <cstddef>

CMediaSample::CMediaSample(LPCTSTR, CBaseAllocator* pAllocator, HRESULT* phr, LPBYTE pBuffer, LONG length)
    : m_dwFlags(0),
      m_dwTypeSpecificFlags(0),
      m_pBuffer(pBuffer),
      m_lActual(length),
      m_cbBuffer(length),
      m_pAllocator(pAllocator),
      m_pNext(NULL),
      m_Start(0),
      m_End(0),
      m_MediaStart(0),
      m_MediaEnd(0),
      m_pMediaType(NULL),
      m_dwStreamId(AM_STREAM_MEDIA),
      m_cRef(0) {
  if (length < 0 && phr != NULL) *phr = VFW_E_BUFFER_OVERFLOW;
}

CMediaSample::~CMediaSample() {
  if (m_pMediaType != NULL) DeleteMediaType(m_pMediaType);
}

STDMETHODIMP CMediaSample::QueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IMediaSample || riid == IID_IMediaSample2 || riid == IID_IUnknown) {
    return GetInterface(static_cast<IMediaSample2*>(this), ppv);
  }
  *ppv = NULL;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CMediaSample::AddRef() { return static_cast<ULONG>(++m_cRef); }

STDMETHODIMP_(ULONG) CMediaSample::Release() {
  const LONG lRef = --m_cRef;
  if (lRef == 0) {
    if ((m_dwFlags & Sample_TypeChanged) != 0) SetMediaType(NULL);
    m_dwFlags = 0;
    m_dwTypeSpecificFlags = 0;
    m_dwStreamId = AM_STREAM_MEDIA;
    // The allocator may delete the sample, and itself, in here.
    m_pAllocator->ReleaseBuffer(this);
  }
  return static_cast<ULONG>(lRef);
}

HRESULT CMediaSample::SetPointer(BYTE* ptr, LONG cBytes) {
  if (cBytes < 0) return VFW_E_BUFFER_OVERFLOW;
  m_pBuffer = ptr;
  m_cbBuffer = cBytes;
  m_lActual = cBytes;
  return S_OK;
}

STDMETHODIMP CMediaSample::GetPointer(BYTE** ppBuffer) {
  CheckPointer(ppBuffer, E_POINTER);
  *ppBuffer = m_pBuffer;
  return NOERROR;
}

STDMETHODIMP_(LONG) CMediaSample::GetSize() { return m_cbBuffer; }

STDMETHODIMP CMediaSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) {
  CheckPointer(pTimeStart, E_POINTER);
  CheckPointer(pTimeEnd, E_POINTER);
  if ((m_dwFlags & Sample_StopValid) == 0) {
    if ((m_dwFlags & Sample_TimeValid) == 0) return VFW_E_SAMPLE_TIME_NOT_SET;
    *pTimeStart = m_Start;
    *pTimeEnd = m_Start + 1;
    return VFW_S_NO_STOP_TIME;
  }
  *pTimeStart = m_Start;
  *pTimeEnd = m_End;
  return NOERROR;
}

STDMETHODIMP CMediaSample::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) {
  if (pTimeStart == NULL) {
    m_dwFlags &= ~(Sample_TimeValid | Sample_StopValid);
  } else if (pTimeEnd == NULL) {
    m_Start = *pTimeStart;
    m_dwFlags |= Sample_TimeValid;
    m_dwFlags &= ~Sample_StopValid;
  } else {
    m_Start = *pTimeStart;
    m_End = *pTimeEnd;
    m_dwFlags |= Sample_TimeValid | Sample_StopValid;
  }
  return NOERROR;
}

STDMETHODIMP CMediaSample::IsSyncPoint() { return (m_dwFlags & Sample_SyncPoint) != 0 ? S_OK : S_FALSE; }

STDMETHODIMP CMediaSample::SetSyncPoint(BOOL bIsSyncPoint) {
  if (bIsSyncPoint) {
    m_dwFlags |= Sample_SyncPoint;
  } else {
    m_dwFlags &= ~Sample_SyncPoint;
  }
  return NOERROR;
}

STDMETHODIMP CMediaSample::IsPreroll() { return (m_dwFlags & Sample_Preroll) != 0 ? S_OK : S_FALSE; }

STDMETHODIMP CMediaSample::SetPreroll(BOOL bIsPreroll) {
  if (bIsPreroll) {
    m_dwFlags |= Sample_Preroll;
  } else {
    m_dwFlags &= ~Sample_Preroll;
  }
  return NOERROR;
}

STDMETHODIMP_(LONG) CMediaSample::GetActualDataLength() { return m_lActual; }

STDMETHODIMP CMediaSample::SetActualDataLength(LONG lActual) {
  if (lActual > m_cbBuffer || lActual < 0) return VFW_E_BUFFER_OVERFLOW;
  m_lActual = lActual;
  return NOERROR;
}

STDMETHODIMP CMediaSample::IsDiscontinuity() {
  return (m_dwFlags & Sample_Discontinuity) != 0 ? S_OK : S_FALSE;
}

STDMETHODIMP CMediaSample::SetDiscontinuity(BOOL bDiscont) {
  if (bDiscont) {
    m_dwFlags |= Sample_Discontinuity;
  } else {
    m_dwFlags &= ~Sample_Discontinuity;
  }
  return S_OK;
}

STDMETHODIMP CMediaSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType) {
  CheckPointer(ppMediaType, E_POINTER);
  if ((m_dwFlags & Sample_TypeChanged) == 0) {
    *ppMediaType = NULL;
    return S_FALSE;
  }
  *ppMediaType = CreateMediaType(m_pMediaType);
  if (*ppMediaType == NULL) return E_OUTOFMEMORY;
  return NOERROR;
}

STDMETHODIMP CMediaSample::SetMediaType(AM_MEDIA_TYPE* pMediaType) {
  if (m_pMediaType != NULL) {
    DeleteMediaType(m_pMediaType);
    m_pMediaType = NULL;
  }
  if (pMediaType == NULL) {
    m_dwFlags &= ~Sample_TypeChanged;
    return NOERROR;
  }
  m_pMediaType = CreateMediaType(pMediaType);
  if (m_pMediaType == NULL) {
    m_dwFlags &= ~Sample_TypeChanged;
    return E_OUTOFMEMORY;
  }
  m_dwFlags |= Sample_TypeChanged;
  return NOERROR;
}

STDMETHODIMP CMediaSample::GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) {
  CheckPointer(pTimeStart, E_POINTER);
  CheckPointer(pTimeEnd, E_POINTER);
  if ((m_dwFlags & Sample_MediaTimeValid) == 0) return VFW_E_MEDIA_TIME_NOT_SET;
  *pTimeStart = m_MediaStart;
  *pTimeEnd = m_MediaStart + m_MediaEnd;
  return NOERROR;
}

STDMETHODIMP CMediaSample::SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) {
  if (pTimeStart == NULL) {
    m_dwFlags &= ~Sample_MediaTimeValid;
    return NOERROR;
  }
  if (pTimeEnd == NULL) return E_POINTER;
  m_MediaStart = *pTimeStart;
  m_MediaEnd = static_cast<LONG>(*pTimeEnd - *pTimeStart);
  m_dwFlags |= Sample_MediaTimeValid;
  return NOERROR;
}

// The properties are copied up to cbProperties bytes; media-time validity is not one of
// the sample flags of AM_SAMPLE2_PROPERTIES.
STDMETHODIMP CMediaSample::GetProperties(DWORD cbProperties, BYTE* pbProperties) {
  if (cbProperties == 0) return S_OK;
  CheckPointer(pbProperties, E_POINTER);
  AM_SAMPLE2_PROPERTIES props;
  ZeroMemory(&props, sizeof(props));
  props.cbData = std::min<DWORD>(cbProperties, sizeof(props));
  props.dwSampleFlags = m_dwFlags & ~Sample_MediaTimeValid;
  props.dwTypeSpecificFlags = m_dwTypeSpecificFlags;
  props.pbBuffer = m_pBuffer;
  props.cbBuffer = m_cbBuffer;
  props.lActual = m_lActual;
  props.tStart = m_Start;
  props.tStop = m_End;
  props.dwStreamId = m_dwStreamId;
  props.pMediaType = (m_dwFlags & AM_SAMPLE_TYPECHANGED) != 0 ? m_pMediaType : NULL;
  CopyMemory(pbProperties, &props, props.cbData);
  return S_OK;
}

#define CONTAINS_FIELD(type, field, offset) (offsetof(type, field) + sizeof(((type*)0)->field) <= (offset))

// Fields are taken up to the size given (in cbData too); the buffer pointer and size are
// the allocator's and cannot change.
STDMETHODIMP CMediaSample::SetProperties(DWORD cbProperties, const BYTE* pbProperties) {
  if (cbProperties == 0) return S_OK;
  CheckPointer(pbProperties, E_POINTER);
  AM_SAMPLE2_PROPERTIES props;
  ZeroMemory(&props, sizeof(props));
  const DWORD cb = std::min<DWORD>(cbProperties, sizeof(props));
  CopyMemory(&props, pbProperties, cb);
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, cbData, cb) && props.cbData != 0 && props.cbData < cb) {
    return E_INVALIDARG;
  }
  const DWORD limit = (props.cbData != 0 && props.cbData < cb) ? props.cbData : cb;
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, dwSampleFlags, limit) &&
      (props.dwSampleFlags & ~static_cast<DWORD>(Sample_ValidFlags)) != 0) {
    return E_INVALIDARG;
  }
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, pbBuffer, limit) && props.pbBuffer != NULL &&
      props.pbBuffer != m_pBuffer) {
    return E_INVALIDARG;
  }
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, lActual, limit) &&
      (props.lActual < 0 || props.lActual > m_cbBuffer)) {
    return E_INVALIDARG;
  }
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, dwTypeSpecificFlags, limit)) {
    m_dwTypeSpecificFlags = props.dwTypeSpecificFlags;
  }
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, dwSampleFlags, limit)) {
    // The attached type is changed only through the media-type field.
    m_dwFlags = (m_dwFlags & (Sample_TypeChanged | Sample_MediaTimeValid)) |
                (props.dwSampleFlags & ~static_cast<DWORD>(Sample_TypeChanged | Sample_MediaTimeValid));
  }
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, lActual, limit)) m_lActual = props.lActual;
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, tStart, limit)) m_Start = props.tStart;
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, tStop, limit)) m_End = props.tStop;
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, dwStreamId, limit)) m_dwStreamId = props.dwStreamId;
  if (CONTAINS_FIELD(AM_SAMPLE2_PROPERTIES, pMediaType, limit) &&
      (props.dwSampleFlags & AM_SAMPLE_TYPECHANGED) != 0) {
    const HRESULT hr = SetMediaType(props.pMediaType);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
