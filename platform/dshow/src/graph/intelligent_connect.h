// Intelligent connect, as IGraphBuilder::Connect and Render do it on Windows: a direct
// connection first, then filters already in the graph that have a free input pin, then
// registered filters in merit order (created with CoCreateInstance, added under their
// registered name, connected on both sides, and removed again when that fails).
#pragma once

#include "graph/filter_search.h"

#include <strmif.h>

namespace lumora::dshow {

class CFilterGraph;

class IntelligentConnect {
 public:
  explicit IntelligentConnect(CFilterGraph& graph) : graph_(graph) {}

  // Connects `out` to `target`, or with no target renders `out` (down to filters without
  // outputs). `depth` counts the filters put in between so far. Called with the graph lock.
  HRESULT ConnectThrough(IPin* out, IPin* target, int depth);

 private:
  // Windows gives up on chains that grow long; each level multiplies the search.
  static constexpr int kMaxIntermediates = 3;

  HRESULT TryExisting(IPin* out, IPin* target, int depth);
  HRESULT TryRegistered(IPin* out, IPin* target, int depth);
  HRESULT TryFilter(IBaseFilter* filter, IPin* out, IPin* target, int depth);
  HRESULT ConnectOutputsTo(IBaseFilter* filter, IPin* target, int depth);
  HRESULT RenderOutputs(IBaseFilter* filter, int depth);
  FilterQuery QueryFor(IPin* out, bool render) const;

  CFilterGraph& graph_;
};

}  // namespace lumora::dshow
