// CBaseAllocator and CMemAllocator. GetBuffer waits on a condition of the allocator's lock
// for a free sample; Decommit wakes every waiter, which then fails with
// VFW_E_NOT_COMMITTED. A decommit while samples are out completes when the last returns.
#include <amfilter.h>
#include <com_internal.h>

#include <cstdlib>
#include <cstring>

namespace {

// CCritSec under the names std::condition_variable_any waits with.
struct CritSecLockable {
  CCritSec& crit;
  void lock() { crit.Lock(); }
  void unlock() { crit.Unlock(); }
};

}  // namespace

// Walks the links rather than the samples, so the head is unlinked like any other; a sample not on
// the list changes nothing.
void CBaseAllocator::CSampleList::Remove(CMediaSample* pSample) {
  CMediaSample** ppSearch = &m_List;
  while (*ppSearch != NULL) {
    if (*ppSearch == pSample) {
      *ppSearch = pSample->m_pNext;
      m_nOnList--;
      return;
    }
    ppSearch = &(*ppSearch)->m_pNext;
  }
}

// With count, size and alignment at 0, Alloc fails until SetProperties has run.
CBaseAllocator::CBaseAllocator(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT*, BOOL, BOOL)
    : CUnknown(pName, pUnk),
      m_lWaiting(0),
      m_lCount(0),
      m_lAllocated(0),
      m_lSize(0),
      m_lAlignment(0),
      m_lPrefix(0),
      m_bChanged(FALSE),
      m_bCommitted(FALSE),
      m_bDecommitInProgress(FALSE) {}

CBaseAllocator::~CBaseAllocator() = default;

STDMETHODIMP CBaseAllocator::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) {
  CheckPointer(pRequest, E_POINTER);
  CheckPointer(pActual, E_POINTER);
  CAutoLock cObjectLock(this);
  ZeroMemory(pActual, sizeof(ALLOCATOR_PROPERTIES));
  if (m_bCommitted) return VFW_E_ALREADY_COMMITTED;
  // After a decommit with samples still out, m_bCommitted is already FALSE, so this count protects
  // them: 4 allocated and 3 free means one is in use.
  if (m_lAllocated != m_lFree.GetCount()) return VFW_E_BUFFERS_OUTSTANDING;
  *pActual = *pRequest;
  m_lSize = pRequest->cbBuffer;
  m_lCount = pRequest->cBuffers;
  m_lAlignment = pRequest->cbAlign;
  m_lPrefix = pRequest->cbPrefix;
  m_bChanged = TRUE;
  return NOERROR;
}

STDMETHODIMP CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* pActual) {
  CheckPointer(pActual, E_POINTER);
  CAutoLock cObjectLock(this);
  pActual->cbBuffer = m_lSize;
  pActual->cBuffers = m_lCount;
  pActual->cbAlign = m_lAlignment;
  pActual->cbPrefix = m_lPrefix;
  return NOERROR;
}

// S_FALSE tells the derived Alloc that nothing changed since its last allocation. An alignment of
// 0 is refused here, at commit.
HRESULT CBaseAllocator::Alloc() {
  if (m_lCount <= 0 || m_lSize <= 0 || m_lAlignment <= 0) return VFW_E_SIZENOTSET;
  return m_bChanged ? NOERROR : S_FALSE;
}

STDMETHODIMP CBaseAllocator::Commit() {
  CAutoLock cObjectLock(this);
  if (m_bCommitted) return NOERROR;
  if (m_bDecommitInProgress) {
    // Samples of the last commit are still out: they stay valid (properties cannot change
    // until all are back), so the allocator is simply committed again.
    m_bDecommitInProgress = FALSE;
    m_bCommitted = TRUE;
    return NOERROR;
  }
  const HRESULT hr = Alloc();
  if (FAILED(hr)) return hr;
  m_bCommitted = TRUE;
  return NOERROR;
}

STDMETHODIMP CBaseAllocator::Decommit() {
  CAutoLock cObjectLock(this);
  if (!m_bCommitted && !m_bDecommitInProgress) return NOERROR;
  // Cleared before NotifySample, because a woken GetBuffer tests this flag to decide whether to
  // fail or go on waiting.
  m_bCommitted = FALSE;
  if (m_lFree.GetCount() == m_lAllocated) {
    Free();
    m_bDecommitInProgress = FALSE;
  } else {
    m_bDecommitInProgress = TRUE;
  }
  NotifySample();
  return NOERROR;
}

STDMETHODIMP CBaseAllocator::GetBuffer(IMediaSample** ppBuffer, REFERENCE_TIME*, REFERENCE_TIME*, DWORD dwFlags) {
  CheckPointer(ppBuffer, E_POINTER);
  *ppBuffer = NULL;
  CMediaSample* pSample = NULL;
  {
    CAutoLock cObjectLock(this);
    // Every wake tests again from the top: one returned sample wakes all waiters, and a decommit
    // must win even when a sample is free.
    for (;;) {
      if (!m_bCommitted) return VFW_E_NOT_COMMITTED;
      pSample = m_lFree.RemoveHead();
      if (pSample != NULL) break;
      if ((dwFlags & AM_GBF_NOWAIT) != 0) return VFW_E_TIMEOUT;
      // Recorded under the lock before waiting, since NotifySample wakes nobody while m_lWaiting
      // is 0.
      SetWaiting();
      CritSecLockable lockable{*this};
      // The wait gives up one level of the recursive lock, so a caller already holding it would
      // keep ReleaseBuffer out and never be woken.
      m_freeChanged.wait(lockable);
    }
  }
  // Each sample out holds the allocator, so it outlives every sample it handed out.
  NonDelegatingAddRef();
  // Set directly, as a sample from the free list has no holders; this one reference is the
  // caller's.
  pSample->m_cRef = 1;
  *ppBuffer = pSample;
  return NOERROR;
}

STDMETHODIMP CBaseAllocator::ReleaseBuffer(IMediaSample* pSampleIn) {
  CheckPointer(pSampleIn, E_POINTER);
  CMediaSample* pSample = static_cast<CMediaSample*>(pSampleIn);
  {
    CAutoLock cObjectLock(this);
    m_lFree.Add(pSample);
    NotifySample();
    // Finishes a pending Decommit: with 3 allocated and 2 free at that time, this return makes 3.
    // A Commit in between clears the flag and the samples stay in use.
    if (m_bDecommitInProgress && m_lFree.GetCount() == m_lAllocated) {
      Free();
      m_bDecommitInProgress = FALSE;
    }
  }
  // Drops the reference GetBuffer took. It may be the last and destroy the allocator with its
  // lock, so it comes after the lock's scope and no member is touched afterwards.
  NonDelegatingRelease();
  return NOERROR;
}

// Called with the lock held. Zeroing the count is enough because waiters that find no sample
// register again before their next wait.
void CBaseAllocator::NotifySample() {
  if (m_lWaiting != 0) {
    m_lWaiting = 0;
    m_freeChanged.notify_all();
  }
}

CMemAllocator::CMemAllocator(LPCTSTR pName, LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseAllocator(pName, pUnk, phr, TRUE, FALSE), m_pBuffer(NULL) {}

CMemAllocator::~CMemAllocator() {
  // No sample can be out here, since each holds a reference. Free keeps the memory, so ReallyFree
  // has to follow.
  Decommit();
  ReallyFree();
}

CUnknown* CALLBACK CMemAllocator::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
  return new CMemAllocator(NAME("CMemAllocator"), pUnk, phr);
}

// The alignment is a power of two; each buffer with its prefix is rounded up to it, so
// every buffer (less the prefix) starts aligned.
STDMETHODIMP CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* pRequest, ALLOCATOR_PROPERTIES* pActual) {
  CheckPointer(pActual, E_POINTER);
  CheckPointer(pRequest, E_POINTER);
  CAutoLock cObjectLock(this);
  ZeroMemory(pActual, sizeof(ALLOCATOR_PROPERTIES));
  // A power of two shares no bits with the number below it: 16 & 15 is 0, while 24 & 23 is 16 and
  // is refused. 0 passes too.
  if (pRequest->cbAlign < 0 || (pRequest->cbAlign & (pRequest->cbAlign - 1)) != 0) return VFW_E_BADALIGN;
  if (pRequest->cbBuffer < 0 || pRequest->cBuffers < 0 || pRequest->cbPrefix < 0) return E_INVALIDARG;
  if (m_bCommitted) return VFW_E_ALREADY_COMMITTED;
  if (m_lAllocated != m_lFree.GetCount()) return VFW_E_BUFFERS_OUTSTANDING;

  // Summed in 64 bits so it cannot overflow. With cbBuffer 1000, cbPrefix 4 and cbAlign 16, 1004
  // rounds up to 1008 and cbBuffer is reported as 1004, larger than requested.
  LONGLONG lSize = static_cast<LONGLONG>(pRequest->cbBuffer) + pRequest->cbPrefix;
  if (pRequest->cbAlign > 1) {
    const LONGLONG lRemainder = lSize % pRequest->cbAlign;
    if (lRemainder != 0) lSize = lSize - lRemainder + pRequest->cbAlign;
  }
  if (lSize - pRequest->cbPrefix > 0x7FFFFFFF) return E_OUTOFMEMORY;
  pActual->cbBuffer = m_lSize = static_cast<LONG>(lSize - pRequest->cbPrefix);
  pActual->cBuffers = m_lCount = pRequest->cBuffers;
  pActual->cbAlign = m_lAlignment = pRequest->cbAlign;
  pActual->cbPrefix = m_lPrefix = pRequest->cbPrefix;
  m_bChanged = TRUE;
  return NOERROR;
}

HRESULT CMemAllocator::Alloc() {
  CAutoLock lck(this);
  HRESULT hr = CBaseAllocator::Alloc();
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) return NOERROR;  // the samples we have still fit
  // Commit gets here only with every sample back on the free list, so none in use loses its
  // memory. This also resets m_lAllocated, which the loop below counts up from.
  if (m_pBuffer != NULL) ReallyFree();

  const size_t alignment = m_lAlignment > 16 ? static_cast<size_t>(m_lAlignment) : 16;
  const LONGLONG lAlignedSize = static_cast<LONGLONG>(m_lSize) + m_lPrefix;
  const LONGLONG total = lAlignedSize * m_lCount;
  // The size is below 2^32 and the count below 2^31, so the product cannot wrap before this limit
  // is tested.
  if (total <= 0 || total > (1LL << 40)) return E_OUTOFMEMORY;
  // aligned_alloc wants a multiple of the alignment: 3 buffers of 1004 bytes at alignment 16 make
  // 3012, rounded up to 3024.
  const size_t bytes = (static_cast<size_t>(total) + alignment - 1) / alignment * alignment;
  m_pBuffer = static_cast<LPBYTE>(std::aligned_alloc(alignment, bytes));
  if (m_pBuffer == NULL) return E_OUTOFMEMORY;

  LPBYTE pNext = m_pBuffer;
  for (; m_lAllocated < m_lCount; m_lAllocated++, pNext += lAlignedSize) {
    // The sample's data starts after the prefix, whose bytes lie just in front of the pointer the
    // sample hands out.
    CMediaSample* pSample =
        new CMediaSample(NAME("Default memory media sample"), this, &hr, pNext + m_lPrefix, m_lSize);
    m_lFree.Add(pSample);
  }
  // Cleared only on success, so after a failed allocation the next Commit tries again.
  m_bChanged = FALSE;
  return NOERROR;
}

// The memory stays until the allocator goes or its properties change, as the class
// library does, so a recommit costs nothing.
void CMemAllocator::Free() {}

// Deletes only samples on the free list, so all must be back before the buffer they point into is
// freed.
void CMemAllocator::ReallyFree() {
  CMediaSample* pSample = NULL;
  while ((pSample = m_lFree.RemoveHead()) != NULL) delete pSample;
  m_lAllocated = 0;
  std::free(m_pBuffer);
  m_pBuffer = NULL;
}

STDAPI CreateMemoryAllocator(IMemAllocator** ppAllocator) {
  return CoCreateInstance(CLSID_MemoryAllocator, NULL, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                          reinterpret_cast<void**>(ppAllocator));
}

namespace {

HRESULT CreateMemoryAllocatorObject(IUnknown* outer, REFIID riid, void** ppv) {
  return lumora::platform::CreateClassLibraryObject(&CMemAllocator::CreateInstance, outer, riid, ppv);
}

// Constructed during static initialisation with the class id that CreateMemoryAllocator requests
// and the function that builds the object.
const lumora::platform::PlatformClassRegistrar g_memoryAllocatorClass(CLSID_MemoryAllocator,
                                                                      &CreateMemoryAllocatorObject);

}  // namespace
