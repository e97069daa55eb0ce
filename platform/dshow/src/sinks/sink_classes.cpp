// The sinks' class identifiers and their creation through CoCreateInstance.
#include <initguid.h>

#include <dshow_sinks.h>

#include <com_internal.h>

namespace lumora::sinks {
namespace {

// Each instantiation is a separate function with its creator fixed at compile time, so the
// registrars get a three-argument callback that carries no state.
template <CUnknown* (*Create)(LPUNKNOWN, HRESULT*)>
HRESULT CreateSink(IUnknown* outer, REFIID riid, void** ppv) {
  return lumora::platform::CreateClassLibraryObject(Create, outer, riid, ppv);
}

// These objects matter for their constructors, which run during static initialisation and pair a
// class identifier with its creator.
const lumora::platform::PlatformClassRegistrar kCapture(CLSID_LumoraCaptureSink, CreateSink<&CaptureSink::CreateInstance>);
const lumora::platform::PlatformClassRegistrar kVideo(CLSID_LumoraVideoRenderer, CreateSink<&VideoRenderer::CreateInstance>);
const lumora::platform::PlatformClassRegistrar kAudio(CLSID_LumoraAudioRenderer, CreateSink<&AudioRenderer::CreateInstance>);
const lumora::platform::PlatformClassRegistrar kNull(CLSID_LumoraNullRenderer, CreateSink<&NullRenderer::CreateInstance>);

}  // namespace
}  // namespace lumora::sinks
