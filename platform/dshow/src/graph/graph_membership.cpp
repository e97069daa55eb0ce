// IFilterGraph membership: adding, naming, finding, enumerating and removing filters.
#include "graph/filter_enum.h"
#include "graph/filter_graph.h"
#include "graph/filter_naming.h"

#include <algorithm>

namespace lumora::dshow {

bool CFilterGraph::IsMember(IBaseFilter* filter) const {
  std::lock_guard<std::mutex> hold(membersLock_);
  return std::any_of(members_.begin(), members_.end(), [filter](const Member& m) { return m.filter.Get() == filter; });
}

bool CFilterGraph::IsNameTaken(const std::u16string& name) const {
  std::lock_guard<std::mutex> hold(membersLock_);
  return std::any_of(members_.begin(), members_.end(), [&name](const Member& m) { return m.name == name; });
}

// A pin counts as the graph's when its owning filter is a member; a pin without an owner does not.
bool CFilterGraph::PinInGraph(IPin* pin) const {
  ComRef<IBaseFilter> owner = OwnerOf(pin);
  return owner && IsMember(owner.Get());
}

unsigned CFilterGraph::Version() const {
  std::lock_guard<std::mutex> hold(membersLock_);
  return version_;
}

// A snapshot, newest filter first, that holds a reference to each filter. Callers can therefore
// call into filters without membersLock_, and members may be removed while a caller walks the
// list.
FilterList CFilterGraph::Members() const {
  std::lock_guard<std::mutex> hold(membersLock_);
  FilterList list;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) list.push_back(it->filter);
  return list;
}

STDMETHODIMP CFilterGraph::AddFilter(IBaseFilter* pFilter, LPCWSTR pName) {
  if (pFilter == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  if (IsMember(pFilter)) return E_INVALIDARG;
  // The callback takes membersLock_ for each name tried, and that mutex is not recursive, so it
  // must not be held here. graphLock_ keeps another AddFilter from taking the chosen name before
  // it is stored.
  const std::optional<ChosenName> chosen =
      ChooseFilterName(pName != nullptr ? pName : u"", [this](const std::u16string& n) { return IsNameTaken(n); });
  if (!chosen) return VFW_E_DUPLICATE_NAME;
  {
    // The filter is listed before it is told, so a lookup it makes from inside JoinFilterGraph
    // already finds it.
    std::lock_guard<std::mutex> members(membersLock_);
    members_.push_back(Member{ComRef<IBaseFilter>(pFilter), chosen->name});
    ++version_;
  }
  // The filter keeps the graph without a reference (IBaseFilter::JoinFilterGraph), the graph
  // keeps the filter with one: no cycle.
  HRESULT hr = pFilter->JoinFilterGraph(static_cast<IFilterGraph*>(this), chosen->name.c_str());
  if (FAILED(hr)) {
    // Declared before the lock guard and so destroyed after it: if this is the last reference, the
    // filter's destructor runs with membersLock_ free and may call the graph.
    ComRef<IBaseFilter> leaving;
    std::lock_guard<std::mutex> members(membersLock_);
    auto it = std::find_if(members_.begin(), members_.end(), [pFilter](const Member& m) { return m.filter.Get() == pFilter; });
    if (it != members_.end()) {
      leaving = std::move(it->filter);
      members_.erase(it);
      ++version_;
    }
    return hr;
  }
  // SetSyncSourceLocked reaches just the filters that are members at that time, so a later one
  // gets the current clock here.
  ComRef<IReferenceClock> clock = Clock();
  if (clock) pFilter->SetSyncSource(clock.Get());
  return chosen->renamed ? VFW_S_DUPLICATE_NAME : S_OK;
}

STDMETHODIMP CFilterGraph::RemoveFilter(IBaseFilter* pFilter) {
  if (pFilter == nullptr) return E_POINTER;
  CAutoLock hold(&graphLock_);
  return RemoveMemberLocked(pFilter);
}

// Expects graphLock_ to be held. The filter is stopped, disconnected, and parted from clock and
// graph while the member list still holds its reference; the entry goes last.
HRESULT CFilterGraph::RemoveMemberLocked(IBaseFilter* filter) {
  if (!IsMember(filter)) return VFW_E_NOT_FOUND;
  if (state_ != State_Stopped) filter->Stop();
  // A connected pin holds its peer (and through it the peer's filter): both sides are
  // disconnected so that neither filter keeps the other alive.
  for (const ComRef<IPin>& pin : PinsOf(filter)) {
    ComRef<IPin> peer = PeerOf(pin.Get());
    if (!peer) continue;
    peer->Disconnect();
    pin->Disconnect();
  }
  ComRef<IReferenceClock> ownClock = QueryAs<IReferenceClock>(filter, IID_IReferenceClock);
  ComRef<IReferenceClock> clock = Clock();
  if (ownClock && ownClock.Get() == clock.Get()) {
    // The graph's clock leaves with its filter; a new default is chosen at the next pause.
    SetSyncSourceLocked(nullptr);
    // SetSyncSourceLocked has just set this to true. Left so, EnsureClockLocked would take the
    // missing clock for a deliberate choice and pick no other.
    clockChosen_ = false;
  }
  filter->SetSyncSource(nullptr);
  filter->JoinFilterGraph(nullptr, nullptr);
  ComRef<IBaseFilter> leaving;
  {
    std::lock_guard<std::mutex> members(membersLock_);
    auto it = std::find_if(members_.begin(), members_.end(), [filter](const Member& m) { return m.filter.Get() == filter; });
    if (it != members_.end()) {
      // Moved out so that the release happens when the function returns, after membersLock_ is
      // given up.
      leaving = std::move(it->filter);
      members_.erase(it);
      ++version_;
    }
  }
  return S_OK;
}

void CFilterGraph::RemoveAllMembers() {
  CAutoLock hold(&graphLock_);
  if (state_ != State_Stopped) ChangeState(State_Stopped, 0, false);
  // Walks the snapshot, since each call erases from members_ itself.
  for (const ComRef<IBaseFilter>& filter : Members()) RemoveMemberLocked(filter.Get());
}

STDMETHODIMP CFilterGraph::EnumFilters(IEnumFilters** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new CEnumGraphFilters(this);
  (*ppEnum)->AddRef();
  return S_OK;
}

STDMETHODIMP CFilterGraph::FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) {
  if (pName == nullptr || ppFilter == nullptr) return E_POINTER;
  *ppFilter = nullptr;
  const std::u16string wanted(pName);
  // Held until the reference is added, so a removal on another thread cannot release the filter in
  // between. The name must match exactly, including case.
  std::lock_guard<std::mutex> hold(membersLock_);
  auto it = std::find_if(members_.begin(), members_.end(), [&wanted](const Member& m) { return m.name == wanted; });
  if (it == members_.end()) return VFW_E_NOT_FOUND;
  *ppFilter = it->filter.Get();
  (*ppFilter)->AddRef();
  return S_OK;
}

}  // namespace lumora::dshow
