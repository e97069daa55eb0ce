/*
 * Walks a graph's filters through a private copy of the member list, so a caller can hold the
 * enumerator while the graph goes on working. Each call that moves or copies the position first
 * compares version numbers and refuses once they differ; Reset takes a fresh copy and starts
 * again.
 */
#include "graph/filter_enum.h"

#include "graph/filter_graph.h"

namespace lumora::dshow {

CEnumGraphFilters::CEnumGraphFilters(CFilterGraph* graph) : CUnknown(NAME("Graph filter enumerator"), nullptr), graph_(graph) {
  static_cast<IFilterGraph*>(graph_)->AddRef();
  // Fills the version and snapshot, so a new enumerator is in sync from the start.
  Reset();
}

CEnumGraphFilters::~CEnumGraphFilters() { static_cast<IFilterGraph*>(graph_)->Release(); }

STDMETHODIMP CEnumGraphFilters::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  if (riid == IID_IEnumFilters) return GetInterface(static_cast<IEnumFilters*>(this), ppv);
  return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

bool CEnumGraphFilters::InSync() const { return graph_->Version() == version_; }

STDMETHODIMP CEnumGraphFilters::Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) {
  if (ppFilter == nullptr) return E_POINTER;
  // With several slots and no count, the caller could not tell how many were filled.
  if (pcFetched == nullptr && cFilters > 1) return E_INVALIDARG;
  if (pcFetched != nullptr) *pcFetched = 0;
  // The count is already zero here, so a refused call reports no filters.
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  ULONG fetched = 0;
  while (fetched < cFilters && position_ < snapshot_.size()) {
    ppFilter[fetched] = snapshot_[position_++].Get();
    // The snapshot keeps its own reference; this one belongs to the caller, who must release it.
    ppFilter[fetched]->AddRef();
    ++fetched;
  }
  if (pcFetched != nullptr) *pcFetched = fetched;
  // With three members and position 2, Next(2) delivers one filter and returns S_FALSE.
  return fetched == cFilters ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumGraphFilters::Skip(ULONG cFilters) {
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  const size_t left = snapshot_.size() - position_;
  // Clamped to the end: with 5 members at position 3, Skip(4) moves to 5 and returns S_FALSE.
  position_ += std::min<size_t>(cFilters, left);
  return cFilters <= left ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumGraphFilters::Reset() {
  // Version first: a change between the two reads only makes the next call report the
  // enumerator out of sync, never hand out a stale filter as current.
  version_ = graph_->Version();
  snapshot_ = graph_->Members();
  position_ = 0;
  return S_OK;
}

STDMETHODIMP CEnumGraphFilters::Clone(IEnumFilters** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = nullptr;
  if (!InSync()) return VFW_E_ENUM_OUT_OF_SYNC;
  auto* clone = new CEnumGraphFilters(graph_);
  // The constructor's Reset left the clone at 0, so the position is carried over separately.
  clone->position_ = position_;
  *ppEnum = clone;
  clone->AddRef();
  return S_OK;
}

}  // namespace lumora::dshow
