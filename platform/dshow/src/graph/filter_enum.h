// IEnumFilters over a graph's members. It walks a snapshot taken at creation (or Reset) and
// answers VFW_E_ENUM_OUT_OF_SYNC once filters were added or removed since, as Windows does.
#pragma once

#include "graph/com_ref.h"
#include "graph/pin_walk.h"

#include <streams.h>

namespace lumora::dshow {

class CFilterGraph;

class CEnumGraphFilters : public CUnknown, public IEnumFilters {
 public:
  explicit CEnumGraphFilters(CFilterGraph* graph);

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

  STDMETHODIMP Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) override;
  STDMETHODIMP Skip(ULONG cFilters) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumFilters** ppEnum) override;

 private:
  ~CEnumGraphFilters() override;
  bool InSync() const;

  CFilterGraph* graph_;  // one reference held for the enumerator's life
  FilterList snapshot_;
  unsigned version_ = 0;
  size_t position_ = 0;
};

}  // namespace lumora::dshow
