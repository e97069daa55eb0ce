// CoCreateInstance finds the graph manager and the filter mapper in libplatform itself, as
// Windows finds them in its own system modules.
#include "graph/filter_graph.h"
#include "graph/filter_mapper.h"

#include <com_internal.h>
#include <uuids.h>

namespace lumora::dshow {
namespace {

HRESULT CreateFilterGraph(IUnknown* outer, REFIID riid, void** ppv) {
  return lumora::platform::CreateClassLibraryObject(&CFilterGraph::CreateInstance, outer, riid, ppv);
}

HRESULT CreateFilterMapper(IUnknown* outer, REFIID riid, void** ppv) {
  return lumora::platform::CreateClassLibraryObject(&CFilterMapper::CreateInstance, outer, riid, ppv);
}

const lumora::platform::PlatformClassRegistrar kFilterGraph(CLSID_FilterGraph, CreateFilterGraph);
const lumora::platform::PlatformClassRegistrar kFilterMapper(CLSID_FilterMapper2, CreateFilterMapper);
// Windows serves the version 1 mapper under its own class; one object answers both.
const lumora::platform::PlatformClassRegistrar kFilterMapper1(CLSID_FilterMapper, CreateFilterMapper);

}  // namespace
}  // namespace lumora::dshow
