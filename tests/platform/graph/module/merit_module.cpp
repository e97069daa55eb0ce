// A filter module built on the class library, as the module's own filters are: g_Templates,
// set-up data registered through AMovieDllRegisterServer2, and the COM exports.
#include "merit_module.h"

#include <streams.h>

#include "../support/test_filters.h"

#include <atomic>
#include <cstring>

namespace {

// Shared by all filters of the module and set from outside through the exported function. It is
// atomic because the setter and the type check may run on different threads.
std::atomic<bool> g_highRefuses{false};

// Passes subtype A through as subtype B, marking each sample with the filter's byte.
class RetagTransform : public CTransformFilter {
 public:
  RetagTransform(REFCLSID clsid, BYTE mark) : CTransformFilter(NAME("Retag transform"), nullptr, clsid), mark_(mark) {}

  // The switch affects only the instance with the high mark; the low one goes on accepting subtype
  // A. The refusal comes before the type is looked at, so it holds for every type.
  HRESULT CheckInputType(const CMediaType* in) override {
    if (mark_ == kMeritHighMark && g_highRefuses) return VFW_E_TYPE_NOT_ACCEPTED;
    return in->majortype == MEDIATYPE_Stream && in->subtype == graphtest::kTestSubtypeA ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }

  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override {
    return out->majortype == MEDIATYPE_Stream && out->subtype == graphtest::kTestSubtypeB ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }

  // Offers one output type, at position 0: the input's current type with the subtype replaced, so
  // that its format and sample size carry over. The input has to be connected for this.
  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = m_pInput->CurrentMediaType();
    type->SetSubtype(&graphtest::kTestSubtypeB);
    return S_OK;
  }

  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    // Each value the downstream pin asked for is kept if it is large enough and raised otherwise.
    // With 64-byte samples and a request of all zeros, the result is 2 buffers of 64 bytes,
    // alignment 1. A sample size of 0 gives 1 byte, as an allocator does not take empty buffers.
    request->cBuffers = request->cBuffers > 2 ? request->cBuffers : 2;
    const LONG size = static_cast<LONG>(m_pInput->CurrentMediaType().GetSampleSize());
    request->cbBuffer = request->cbBuffer > size ? request->cbBuffer : (size > 0 ? size : 1);
    request->cbAlign = request->cbAlign > 1 ? request->cbAlign : 1;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
  }

  HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
    BYTE* src = nullptr;
    BYTE* dst = nullptr;
    in->GetPointer(&src);
    out->GetPointer(&dst);
    // The smaller of the data length and the output buffer's size, so the copy cannot overrun the
    // output.
    const LONG length = in->GetActualDataLength() < out->GetSize() ? in->GetActualDataLength() : out->GetSize();
    std::memcpy(dst, src, static_cast<size_t>(length));
    // Overwrites the first byte and leaves the others as they came. An empty sample has no byte to
    // mark.
    if (length > 0) dst[0] = mark_;
    out->SetActualDataLength(length);
    return S_OK;
  }

 private:
  BYTE mark_;
};

CUnknown* WINAPI CreateHigh(LPUNKNOWN outer, HRESULT* phr) {
  if (phr != nullptr) *phr = S_OK;
  return new RetagTransform(kClsidMeritHigh, kMeritHighMark);
}

CUnknown* WINAPI CreateLow(LPUNKNOWN outer, HRESULT* phr) {
  if (phr != nullptr) *phr = S_OK;
  return new RetagTransform(kClsidMeritLow, kMeritLowMark);
}

const AMOVIESETUP_MEDIATYPE kInputTypes[] = {{&MEDIATYPE_Stream, &graphtest::kTestSubtypeA}};
const AMOVIESETUP_MEDIATYPE kOutputTypes[] = {{&MEDIATYPE_Stream, &graphtest::kTestSubtypeB}};
const AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kInputTypes},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kOutputTypes},
};
// The count of 2 must match the entries in kPins. MERIT_NORMAL ranks above MERIT_UNLIKELY, and
// both are above MERIT_DO_NOT_USE, so Connect considers either filter but tries this one first.
const AMOVIESETUP_FILTER kHighSetup = {&kClsidMeritHigh, kMeritHighName, MERIT_NORMAL, 2, kPins};
const AMOVIESETUP_FILTER kLowSetup = {&kClsidMeritLow, kMeritLowName, MERIT_UNLIKELY, 2, kPins};

}  // namespace

// The class library finds this table and g_cTemplates by name, for creating objects as well as for
// registration. The low-merit filter comes first, so a graph that simply took the first entry
// would pick the wrong one.
CFactoryTemplate g_Templates[] = {
    {kMeritLowName, &kClsidMeritLow, CreateLow, nullptr, &kLowSetup},
    {kMeritHighName, &kClsidMeritHigh, CreateHigh, nullptr, &kHighSetup},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

STDAPI DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
STDAPI DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }

// C linkage and default visibility keep the exported name equal to MERIT_MODULE_SET_HIGH_REFUSES,
// which the test passes to GetProcAddress.
extern "C" __attribute__((visibility("default"))) void MeritModule_SetHighRefuses(int refuses) {
  g_highRefuses = refuses != 0;
}

// The class library records the module handle here and needs it on registration to find the
// module's path.
extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pvReserved) {
  return DllEntryPoint(hInstance, dwReason, pvReserved);
}
