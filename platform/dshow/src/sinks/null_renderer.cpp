// The null renderer stand-in: any type, presented on the clock and discarded.
#include <dshow_sinks.h>

namespace lumora::sinks {
namespace {

constexpr LONG kNoLateLimit = -1;

}  // namespace

CUnknown* WINAPI NullRenderer::CreateInstance(LPUNKNOWN outer, HRESULT* phr) { return new NullRenderer(outer, phr); }

NullRenderer::NullRenderer(LPUNKNOWN outer, HRESULT* phr)
    : ClockedRenderer(NAME("Null renderer stand-in"), outer, CLSID_LumoraNullRenderer, kNoLateLimit, phr) {}

HRESULT NullRenderer::CheckMediaType(const CMediaType* type) { return S_OK; }

}  // namespace lumora::sinks
