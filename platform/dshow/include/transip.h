// CTransInPlaceFilter: a transform that changes samples where they are. Both pins share one
// allocator when they can; otherwise Receive copies into an output sample first.
#pragma once

#include <transfrm.h>

class CTransInPlaceFilter;

class CTransInPlaceInputPin : public CTransformInputPin {
 protected:
  CTransInPlaceFilter* const m_pTIPFilter;
  BOOL m_bReadOnly;

 public:
  CTransInPlaceInputPin(LPCTSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr,
                        LPCWSTR pName);

  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  STDMETHODIMP GetAllocator(IMemAllocator** ppAllocator) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* pProps) override;

  IMemAllocator* PeekAllocator() const { return m_pAllocator; }
  BOOL ReadOnly() { return m_bReadOnly; }
};

class CTransInPlaceOutputPin : public CTransformOutputPin {
 protected:
  CTransInPlaceFilter* const m_pTIPFilter;

 public:
  CTransInPlaceOutputPin(LPCTSTR pObjectName, CTransInPlaceFilter* pFilter, HRESULT* phr,
                         LPCWSTR pName);

  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* pReceivePin) override;

  void SetAllocator(IMemAllocator* pAllocator);
  IMemInputPin* ConnectedIMemInputPin() { return m_pInputPin; }
  IMemAllocator* PeekAllocator() const { return m_pAllocator; }
};

class CTransInPlaceFilter : public CTransformFilter {
 public:
  CBasePin* GetPin(int n) override;

  CTransInPlaceFilter(LPCTSTR, LPUNKNOWN, REFCLSID clsid, HRESULT*, bool bModifiesData = true);

  // The media-type enumeration is the connected pins'; this one is never asked.
  HRESULT GetMediaType(int, CMediaType*) override { return E_UNEXPECTED; }
  HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override;
  HRESULT CheckTransform(const CMediaType*, const CMediaType*) override { return S_OK; }
  HRESULT CompleteConnect(PIN_DIRECTION dir, IPin* pReceivePin) override;

  // S_OK delivers the sample; S_FALSE skips it (the skipped flag is set and one
  // EC_QUALITY_CHANGE goes out per run of skips); Receive then answers S_OK upstream.
  virtual HRESULT Transform(IMediaSample* pSample) = 0;
  HRESULT Transform(IMediaSample*, IMediaSample*) override { return E_UNEXPECTED; }

  HRESULT Receive(IMediaSample* pSample) override;

 protected:
  IMediaSample* Copy(IMediaSample* pSource);

  CTransInPlaceInputPin* InputPin() const { return (CTransInPlaceInputPin*)m_pInput; }
  CTransInPlaceOutputPin* OutputPin() const { return (CTransInPlaceOutputPin*)m_pOutput; }
  BOOL TypesMatch() { return InputPin()->CurrentMediaType() == OutputPin()->CurrentMediaType(); }
  BOOL UsingDifferentAllocators() const {
    return InputPin()->PeekAllocator() != OutputPin()->PeekAllocator();
  }

  bool const m_bModifiesData;

  friend class CTransInPlaceInputPin;
  friend class CTransInPlaceOutputPin;
};
