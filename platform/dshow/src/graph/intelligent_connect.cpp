/*
 * Searches for a chain of filters from an output pin to a target pin or, when the target is null,
 * to wherever the stream ends. ConnectThrough tries the cheapest way first and falls back to
 * TryExisting and then TryRegistered; both hand their candidates to TryFilter, which connects one
 * input and recurses through the filter's outputs with depth one higher. The search backtracks:
 * TryFilter breaks the connection it made when nothing beyond it works, and TryRegistered takes
 * its filter out of the graph again. Success codes travel up unchanged from TryFilter, while most
 * failures only mean that the next candidate is tried.
 */
#include "graph/intelligent_connect.h"

#include "graph/filter_graph.h"

#include <wchar_util.h>

#include <algorithm>

namespace lumora::dshow {
namespace {

// Bounds the loop in OfferedTypes, so an enumerator that never runs out cannot hold up the search.
constexpr size_t kMaxOfferedTypes = 64;

bool Contains(const FilterList& list, IBaseFilter* filter) {
  return std::any_of(list.begin(), list.end(), [filter](const ComRef<IBaseFilter>& f) { return f.Get() == filter; });
}

bool HasFreeInput(IBaseFilter* filter) {
  const std::vector<ComRef<IPin>> inputs = PinsOf(filter, PINDIR_INPUT);
  return std::any_of(inputs.begin(), inputs.end(), [](const ComRef<IPin>& p) { return !IsPinConnected(p.Get()); });
}

std::vector<ComRef<IPin>> FreePins(IBaseFilter* filter, PIN_DIRECTION direction) {
  std::vector<ComRef<IPin>> pins = PinsOf(filter, direction);
  std::erase_if(pins, [](const ComRef<IPin>& p) { return IsPinConnected(p.Get()); });
  return pins;
}

// GUID_NULL stands for a class that is not known, so in TryRegistered such a source rules out no
// filter that has a real CLSID.
CLSID ClassOf(IBaseFilter* filter) {
  CLSID clsid = GUID_NULL;
  if (filter == nullptr || FAILED(filter->GetClassID(&clsid))) return GUID_NULL;
  return clsid;
}

// The (major, minor) pairs a pin offers, from its media type enumerator.
std::vector<RegisteredPinType> OfferedTypes(IPin* pin) {
  std::vector<RegisteredPinType> types;
  ComRef<IEnumMediaTypes> typeEnum;
  if (FAILED(pin->EnumMediaTypes(typeEnum.Out())) || !typeEnum) return types;
  AM_MEDIA_TYPE* mt = nullptr;
  ULONG fetched = 0;
  while (types.size() < kMaxOfferedTypes && typeEnum->Next(1, &mt, &fetched) == S_OK && fetched == 1) {
    types.push_back({mt->majortype, mt->subtype});
    // Next leaves each media type to the caller to free; only the two GUIDs are kept, and they are
    // copied before this.
    DeleteMediaType(mt);
  }
  return types;
}

}  // namespace

HRESULT IntelligentConnect::ConnectThrough(IPin* out, IPin* target, int depth) {
  if (graph_.ShouldOperationContinue() != S_OK) return E_ABORT;
  if (target != nullptr && SUCCEEDED(graph_.ConnectDirectLocked(out, target, nullptr))) return S_OK;
  // The direct attempt comes before this test, so at depth 3 a third inserted filter can still
  // reach the target but no fourth is added. When rendering there is no direct attempt, so the
  // third filter has to be one without free outputs.
  if (depth >= kMaxIntermediates) return VFW_E_CANNOT_CONNECT;
  const HRESULT hr = TryExisting(out, target, depth);
  if (SUCCEEDED(hr)) return hr;
  return TryRegistered(out, target, depth);
}

HRESULT IntelligentConnect::TryExisting(IPin* out, IPin* target, int depth) {
  ComRef<IBaseFilter> source = OwnerOf(out);
  ComRef<IBaseFilter> destination = target != nullptr ? OwnerOf(target) : ComRef<IBaseFilter>();
  // A filter upstream of the pin would close a loop.
  const FilterList upstream = AllUpstreamOf(source.Get());
  for (const ComRef<IBaseFilter>& candidate : graph_.Members()) {
    IBaseFilter* f = candidate.Get();
    // The target's own filter is skipped too: going through it would feed its output back into its
    // own input.
    if (f == source.Get() || f == destination.Get() || Contains(upstream, f) || !HasFreeInput(f)) continue;
    const HRESULT hr = TryFilter(f, out, target, depth);
    if (SUCCEEDED(hr)) return hr;
  }
  return VFW_E_CANNOT_CONNECT;
}

HRESULT IntelligentConnect::TryRegistered(IPin* out, IPin* target, int depth) {
  const CLSID sourceClass = ClassOf(OwnerOf(out).Get());
  for (const RegisteredFilter& record : FindRegisteredFilters(QueryFor(out, target == nullptr))) {
    // Another instance of the filter the stream comes from would only repeat it.
    if (record.clsid == sourceClass) continue;
    ComRef<IBaseFilter> filter;
    if (FAILED(CoCreateInstance(record.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(filter.Out()))) ||
        !filter) {
      continue;
    }
    const std::u16string name = lumora::wtext::FromUtf8(record.name);
    // The filter joins the graph before any pin is connected, and line by line the failure path
    // below reverses that order: TryFilter disconnects first, then the filter is removed.
    if (FAILED(graph_.AddFilter(filter.Get(), name.c_str()))) continue;
    const HRESULT hr = TryFilter(filter.Get(), out, target, depth);
    if (SUCCEEDED(hr)) return hr;
    graph_.RemoveMemberLocked(filter.Get());
  }
  return VFW_E_CANNOT_CONNECT;
}

// Tries the free inputs one at a time and keeps the first from which the rest of the chain works
// out. A filter that accepts the stream but leads nowhere is therefore a failure, just like one
// that refuses it.
HRESULT IntelligentConnect::TryFilter(IBaseFilter* filter, IPin* out, IPin* target, int depth) {
  for (const ComRef<IPin>& in : FreePins(filter, PINDIR_INPUT)) {
    if (FAILED(graph_.ConnectDirectLocked(out, in.Get(), nullptr))) continue;
    const HRESULT hr = target != nullptr ? ConnectOutputsTo(filter, target, depth + 1) : RenderOutputs(filter, depth + 1);
    if (SUCCEEDED(hr)) return hr;
    // Disconnect ends only the side it is called on, so both pins need the call; otherwise `out`
    // or `in` would still count as connected and FreePins would pass it over on the next attempt.
    out->Disconnect();
    in->Disconnect();
  }
  return VFW_E_CANNOT_CONNECT;
}

// One route to the target is enough: the first output that gets there ends the loop, and the other
// outputs stay as they are.
HRESULT IntelligentConnect::ConnectOutputsTo(IBaseFilter* filter, IPin* target, int depth) {
  for (const ComRef<IPin>& out : FreePins(filter, PINDIR_OUTPUT)) {
    if (SUCCEEDED(ConnectThrough(out.Get(), target, depth))) return S_OK;
  }
  return VFW_E_CANNOT_CONNECT;
}

// A filter without free outputs ends the stream; one with several renders what it can and
// says so with VFW_S_PARTIAL_RENDER, as Windows does for a stream it could not place.
HRESULT IntelligentConnect::RenderOutputs(IBaseFilter* filter, int depth) {
  // The list is taken once, before anything is connected, so its size stays the total that
  // `rendered` is compared with. With three outputs of which one finds a place, the result is
  // VFW_S_PARTIAL_RENDER; with none it is a failure, and TryFilter backs out.
  const std::vector<ComRef<IPin>> outputs = FreePins(filter, PINDIR_OUTPUT);
  if (outputs.empty()) return S_OK;
  size_t rendered = 0;
  for (const ComRef<IPin>& out : outputs) {
    if (SUCCEEDED(ConnectThrough(out.Get(), nullptr, depth))) ++rendered;
  }
  if (rendered == 0) return VFW_E_CANNOT_RENDER;
  return rendered == outputs.size() ? S_OK : VFW_S_PARTIAL_RENDER;
}

FilterQuery IntelligentConnect::QueryFor(IPin* out, bool render) const {
  FilterQuery query;
  // One above MERIT_DO_NOT_USE, the merit of filters that must not be picked automatically.
  query.minMerit = MERIT_DO_NOT_USE + 1;
  query.input.needed = true;
  query.input.types = OfferedTypes(out);
  // A search for a renderer must not ask for an output pin, since renderers have none; on the way
  // to a target pin the filter has to pass the stream on.
  query.output.needed = !render;
  return query;
}

}  // namespace lumora::dshow
