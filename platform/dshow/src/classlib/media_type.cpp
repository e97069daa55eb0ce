// CMediaType and the media-type helpers. Format blocks are task memory and pUnk is held
// with a reference, so copies and frees pair across modules.
#include <mtype.h>
#include <uuids.h>

#include <cstring>

void WINAPI FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.cbFormat != 0 || mt.pbFormat != NULL) {
    CoTaskMemFree(mt.pbFormat);
    mt.cbFormat = 0;
    mt.pbFormat = NULL;
  }
  if (mt.pUnk != NULL) {
    mt.pUnk->Release();
    mt.pUnk = NULL;
  }
}

void WINAPI DeleteMediaType(AM_MEDIA_TYPE* pmt) {
  if (pmt == NULL) return;
  FreeMediaType(*pmt);
  CoTaskMemFree(pmt);
}

HRESULT WINAPI CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource) {
  if (pmtTarget == NULL || pmtSource == NULL) return E_POINTER;
  *pmtTarget = *pmtSource;
  if (pmtSource->cbFormat != 0 && pmtSource->pbFormat != NULL) {
    pmtTarget->pbFormat = static_cast<PBYTE>(CoTaskMemAlloc(pmtSource->cbFormat));
    if (pmtTarget->pbFormat == NULL) {
      pmtTarget->cbFormat = 0;
      pmtTarget->pUnk = NULL;
      return E_OUTOFMEMORY;
    }
    std::memcpy(pmtTarget->pbFormat, pmtSource->pbFormat, pmtTarget->cbFormat);
  } else {
    pmtTarget->cbFormat = 0;
    pmtTarget->pbFormat = NULL;
  }
  if (pmtTarget->pUnk != NULL) pmtTarget->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* WINAPI CreateMediaType(AM_MEDIA_TYPE const* pSrc) {
  if (pSrc == NULL) return NULL;
  auto* pMediaType = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (pMediaType == NULL) return NULL;
  if (FAILED(CopyMediaType(pMediaType, pSrc))) {
    CoTaskMemFree(pMediaType);
    return NULL;
  }
  return pMediaType;
}

HRESULT WINAPI CreateAudioMediaType(const WAVEFORMATEX* pwfx, AM_MEDIA_TYPE* pmt, BOOL bSetFormat) {
  if (pwfx == NULL || pmt == NULL) return E_POINTER;
  std::memset(pmt, 0, sizeof(*pmt));
  pmt->majortype = MEDIATYPE_Audio;
  if (pwfx->wFormatTag == WAVE_FORMAT_EXTENSIBLE && pwfx->cbSize >= 22) {
    // WAVEFORMATEXTENSIBLE carries its subtype after the samples and channel-mask fields.
    std::memcpy(&pmt->subtype, reinterpret_cast<const BYTE*>(pwfx) + sizeof(WAVEFORMATEX) + 6,
                sizeof(GUID));
  } else {
    pmt->subtype = FOURCCMap(pwfx->wFormatTag);
  }
  pmt->formattype = FORMAT_WaveFormatEx;
  pmt->bFixedSizeSamples = TRUE;
  pmt->bTemporalCompression = FALSE;
  pmt->lSampleSize = pwfx->nBlockAlign;
  pmt->pUnk = NULL;
  if (bSetFormat) {
    const ULONG cb = (pwfx->wFormatTag == WAVE_FORMAT_PCM) ? sizeof(WAVEFORMATEX)
                                                             : sizeof(WAVEFORMATEX) + pwfx->cbSize;
    pmt->pbFormat = static_cast<PBYTE>(CoTaskMemAlloc(cb));
    if (pmt->pbFormat == NULL) return E_OUTOFMEMORY;
    std::memcpy(pmt->pbFormat, pwfx, cb);
    if (pwfx->wFormatTag == WAVE_FORMAT_PCM) reinterpret_cast<WAVEFORMATEX*>(pmt->pbFormat)->cbSize = 0;
    pmt->cbFormat = cb;
  }
  return S_OK;
}

STDAPI_(DWORD) GetBitmapSize(const BITMAPINFOHEADER* pHeader) {
  if (pHeader == NULL) return 0;
  return static_cast<DWORD>(DIBSIZE(*pHeader));
}

STDAPI_(LONG) GetBitmapFormatSize(const BITMAPINFOHEADER* pHeader) {
  LONG size = static_cast<LONG>(SIZE_PREHEADER + sizeof(BITMAPINFOHEADER));
  if (pHeader == NULL) return size;
  if (pHeader->biCompression == BI_BITFIELDS) size += static_cast<LONG>(SIZE_MASKS);
  if (pHeader->biBitCount <= iPALETTE) {
    const DWORD colours = pHeader->biClrUsed != 0 ? pHeader->biClrUsed : (1u << pHeader->biBitCount);
    size += static_cast<LONG>((colours > iPALETTE_COLORS ? iPALETTE_COLORS : colours) * sizeof(RGBQUAD));
  }
  return size;
}

STDAPI_(const GUID) GetBitmapSubtype(const BITMAPINFOHEADER* pbmiHeader) {
  if (pbmiHeader == NULL) return GUID_NULL;
  if (pbmiHeader->biCompression == BI_RGB || pbmiHeader->biCompression == BI_BITFIELDS) {
    switch (pbmiHeader->biBitCount) {
      case 1: return MEDIASUBTYPE_RGB1;
      case 4: return MEDIASUBTYPE_RGB4;
      case 8: return MEDIASUBTYPE_RGB8;
      case 16: return MEDIASUBTYPE_RGB565;
      case 24: return MEDIASUBTYPE_RGB24;
      case 32: return MEDIASUBTYPE_RGB32;
      default: return GUID_NULL;
    }
  }
  return FOURCCMap(pbmiHeader->biCompression);
}

STDAPI_(BOOL) ContainsPalette(const VIDEOINFOHEADER* pVideoInfo) {
  if (pVideoInfo == NULL) return FALSE;
  if (pVideoInfo->bmiHeader.biBitCount > iPALETTE) return FALSE;
  if (pVideoInfo->bmiHeader.biCompression == BI_BITFIELDS) return FALSE;
  return TRUE;
}

CMediaType::CMediaType() { InitMediaType(); }

CMediaType::CMediaType(const GUID* type) {
  InitMediaType();
  majortype = *type;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& rt, HRESULT* phr) {
  const HRESULT hr = CopyMediaType(this, &rt);
  if (FAILED(hr)) {
    InitMediaType();
    if (phr != NULL) *phr = hr;
  }
}

CMediaType::CMediaType(const CMediaType& rt, HRESULT* phr) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(rt), phr) {}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& rt) {
  Set(rt);
  return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& rt) {
  Set(rt);
  return *this;
}

BOOL CMediaType::operator==(const CMediaType& rt) const {
  return IsEqualGUID(majortype, rt.majortype) && IsEqualGUID(subtype, rt.subtype) &&
         IsEqualGUID(formattype, rt.formattype) && cbFormat == rt.cbFormat &&
         (cbFormat == 0 || std::memcmp(pbFormat, rt.pbFormat, cbFormat) == 0);
}

BOOL CMediaType::operator!=(const CMediaType& rt) const { return !(*this == rt); }

HRESULT CMediaType::Set(const CMediaType& rt) { return Set(static_cast<const AM_MEDIA_TYPE&>(rt)); }

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& rt) {
  if (&rt == this) return S_OK;
  FreeMediaType(*this);
  const HRESULT hr = CopyMediaType(this, &rt);
  if (FAILED(hr)) InitMediaType();
  return hr;
}

BOOL CMediaType::IsValid() const { return !IsEqualGUID(majortype, GUID_NULL); }

void CMediaType::SetType(const GUID* ptype) { majortype = *ptype; }
void CMediaType::SetSubtype(const GUID* ptype) { subtype = *ptype; }

ULONG CMediaType::GetSampleSize() const { return IsFixedSize() ? lSampleSize : 0; }

void CMediaType::SetSampleSize(ULONG sz) {
  if (sz == 0) {
    SetVariableSize();
  } else {
    bFixedSizeSamples = TRUE;
    lSampleSize = sz;
  }
}

void CMediaType::SetVariableSize() { bFixedSizeSamples = FALSE; }
void CMediaType::SetTemporalCompression(BOOL bCompressed) { bTemporalCompression = bCompressed; }

BOOL CMediaType::SetFormat(BYTE* pformat, ULONG cb) {
  if (AllocFormatBuffer(cb) == NULL && cb != 0) return FALSE;
  if (cb != 0 && pformat != NULL) std::memcpy(pbFormat, pformat, cb);
  return TRUE;
}

void CMediaType::SetFormatType(const GUID* pformattype) { formattype = *pformattype; }

void CMediaType::ResetFormatBuffer() {
  if (cbFormat != 0 || pbFormat != NULL) CoTaskMemFree(pbFormat);
  cbFormat = 0;
  pbFormat = NULL;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
  if (cbFormat == length && pbFormat != NULL) return pbFormat;
  BYTE* pNewFormat = static_cast<PBYTE>(CoTaskMemAlloc(length));
  if (pNewFormat == NULL) {
    if (length <= cbFormat) return pbFormat;  // the old block is big enough to serve
    return NULL;
  }
  std::memset(pNewFormat, 0, length);
  ResetFormatBuffer();
  pbFormat = pNewFormat;
  cbFormat = length;
  return pbFormat;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length) {
  if (cbFormat == length && pbFormat != NULL) return pbFormat;
  BYTE* pNewFormat = static_cast<PBYTE>(CoTaskMemAlloc(length));
  if (pNewFormat == NULL) {
    if (length <= cbFormat) return pbFormat;
    return NULL;
  }
  std::memset(pNewFormat, 0, length);
  if (cbFormat != 0 && pbFormat != NULL) {
    std::memcpy(pNewFormat, pbFormat, cbFormat < length ? cbFormat : length);
  }
  ResetFormatBuffer();
  pbFormat = pNewFormat;
  cbFormat = length;
  return pbFormat;
}

void CMediaType::InitMediaType() {
  std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
  lSampleSize = 1;
  bFixedSizeSamples = TRUE;
}

BOOL CMediaType::IsPartiallySpecified() const {
  return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(formattype, GUID_NULL);
}

BOOL CMediaType::MatchesPartial(const CMediaType* ppartial) const {
  if (!IsEqualGUID(ppartial->majortype, GUID_NULL) && !IsEqualGUID(majortype, ppartial->majortype)) return FALSE;
  if (!IsEqualGUID(ppartial->subtype, GUID_NULL) && !IsEqualGUID(subtype, ppartial->subtype)) return FALSE;
  if (!IsEqualGUID(ppartial->formattype, GUID_NULL)) {
    if (!IsEqualGUID(formattype, ppartial->formattype)) return FALSE;
    if (cbFormat != ppartial->cbFormat) return FALSE;
    if (cbFormat != 0 && std::memcmp(pbFormat, ppartial->pbFormat, cbFormat) != 0) return FALSE;
  }
  return TRUE;
}
