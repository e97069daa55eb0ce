/*
 * Works out the shape of a graph from what its pins answer, keeping no state of its own. The basic
 * step goes from a pin to its peer and from there to the peer's filter; NeighboursOf does this for
 * all pins of one direction, and the longer walks repeat it. Calls that fail are read as no pin,
 * no peer or no filter instead of being reported. The lists are snapshots that hold references, so
 * they do not follow later connections.
 */
#include "graph/pin_walk.h"

#include <algorithm>
#include <functional>
#include <set>

namespace lumora::dshow {
namespace {

bool Contains(const FilterList& list, IBaseFilter* filter) {
  return std::any_of(list.begin(), list.end(), [filter](const ComRef<IBaseFilter>& f) { return f.Get() == filter; });
}

// Drops empty references and repeats, so two connections to the same filter give one neighbour.
void AddOnce(FilterList& list, ComRef<IBaseFilter> filter) {
  if (filter && !Contains(list, filter.Get())) list.push_back(std::move(filter));
}

// The filters on the other side of `filter`'s pins of one direction.
FilterList NeighboursOf(IBaseFilter* filter, PIN_DIRECTION direction) {
  FilterList neighbours;
  for (const ComRef<IPin>& pin : PinsOf(filter, direction)) {
    ComRef<IPin> peer = PeerOf(pin.Get());
    if (peer) AddOnce(neighbours, OwnerOf(peer.Get()));
  }
  return neighbours;
}

}  // namespace

std::vector<ComRef<IPin>> PinsOf(IBaseFilter* filter) {
  std::vector<ComRef<IPin>> pins;
  ComRef<IEnumPins> pinEnum;
  if (filter == nullptr || FAILED(filter->EnumPins(pinEnum.Out())) || !pinEnum) return pins;
  // A filter that changes its pins while we walk them answers VFW_E_ENUM_OUT_OF_SYNC; the
  // pins seen so far are what we work with, as a bounded walk is better than a loop.
  constexpr size_t kMaxPins = 4096;
  IPin* pin = nullptr;
  ULONG fetched = 0;
  while (pins.size() < kMaxPins && pinEnum->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
    // Next returns the pin with a reference already added, which the ComRef takes over and
    // releases later.
    pins.push_back(ComRef<IPin>::Adopt(pin));
  }
  return pins;
}

std::vector<ComRef<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction) {
  std::vector<ComRef<IPin>> pins = PinsOf(filter);
  std::erase_if(pins, [direction](const ComRef<IPin>& p) { return !PinDirectionIs(p.Get(), direction); });
  return pins;
}

// A pin that fails to tell its direction matches neither one, so it is missing from both the input
// and the output list.
bool PinDirectionIs(IPin* pin, PIN_DIRECTION direction) {
  PIN_DIRECTION actual = PINDIR_INPUT;
  return pin != nullptr && SUCCEEDED(pin->QueryDirection(&actual)) && actual == direction;
}

bool IsPinConnected(IPin* pin) { return static_cast<bool>(PeerOf(pin)); }

ComRef<IPin> PeerOf(IPin* pin) {
  ComRef<IPin> peer;
  // An unconnected pin answers with a failure code, which becomes an empty reference here.
  if (pin != nullptr && FAILED(pin->ConnectedTo(peer.Out()))) return ComRef<IPin>();
  return peer;
}

ComRef<IBaseFilter> OwnerOf(IPin* pin) {
  PIN_INFO info{};
  if (pin == nullptr || FAILED(pin->QueryPinInfo(&info))) return ComRef<IBaseFilter>();
  // QueryPinInfo adds a reference to pFilter that the caller must release; adopting it does that.
  return ComRef<IBaseFilter>::Adopt(info.pFilter);
}

FilterList DownstreamOf(IBaseFilter* filter) { return NeighboursOf(filter, PINDIR_OUTPUT); }

// Uses a work list instead of recursion. `pending` may hold a filter twice, but `found` takes it
// once: if A feeds B and C, and both feed D, the walk from D finds C, A, B and skips the second A.
FilterList AllUpstreamOf(IBaseFilter* filter) {
  FilterList found;
  FilterList pending = NeighboursOf(filter, PINDIR_INPUT);
  while (!pending.empty()) {
    ComRef<IBaseFilter> next = pending.back();
    pending.pop_back();
    // Testing for the start as well as for filters already found makes the walk end on a cycle and
    // keeps `filter` out of its own upstream list.
    if (next.Get() == filter || Contains(found, next.Get())) continue;
    for (ComRef<IBaseFilter>& up : NeighboursOf(next.Get(), PINDIR_INPUT)) pending.push_back(std::move(up));
    found.push_back(std::move(next));
  }
  return found;
}

bool IsRenderer(IBaseFilter* filter) {
  ComRef<IAMFilterMiscFlags> flags = QueryAs<IAMFilterMiscFlags>(filter, IID_IAMFilterMiscFlags);
  if (flags && (flags->GetMiscFlags() & AM_FILTER_MISC_FLAGS_IS_RENDERER) != 0) return true;
  bool connectedInput = false;
  for (const ComRef<IPin>& pin : PinsOf(filter)) {
    // Any output pin rules the filter out, connected or not; a filter without pins ends up false
    // as well.
    if (PinDirectionIs(pin.Get(), PINDIR_OUTPUT)) return false;
    connectedInput = connectedInput || IsPinConnected(pin.Get());
  }
  return connectedInput;
}

int CountRenderers(const FilterList& filters) {
  return static_cast<int>(std::count_if(filters.begin(), filters.end(),
                                        [](const ComRef<IBaseFilter>& f) { return IsRenderer(f.Get()); }));
}

bool IsStreamEnd(IBaseFilter* filter) {
  const std::vector<ComRef<IPin>> outputs = PinsOf(filter, PINDIR_OUTPUT);
  // Also true for a filter with no output pins at all, so renderers count as stream ends.
  return std::none_of(outputs.begin(), outputs.end(), [](const ComRef<IPin>& p) { return IsPinConnected(p.Get()); });
}

FilterList DownstreamFirst(const FilterList& filters) {
  FilterList ordered;
  std::set<IBaseFilter*> visited;
  // Depth-first, appending a filter after everything downstream of it (post-order).
  std::function<void(const ComRef<IBaseFilter>&)> visit = [&](const ComRef<IBaseFilter>& f) {
    // Marked before its neighbours are visited, which is what stops a cycle; it also drops
    // duplicates in the input.
    if (!visited.insert(f.Get()).second) return;
    for (const ComRef<IBaseFilter>& down : DownstreamOf(f.Get())) {
      // Filters outside the given list are neither returned nor walked through.
      if (Contains(filters, down.Get())) visit(down);
    }
    ordered.push_back(f);
  };
  // Starting from each filter in turn reaches the unconnected ones too. For S feeding T feeding R,
  // given as S, T, R, the first visit already appends R, T, S and the other two return at once.
  for (const ComRef<IBaseFilter>& f : filters) visit(f);
  return ordered;
}

}  // namespace lumora::dshow
