// Small graph-building helpers for hosts and tests: find a filter's first pin of a direction,
// and connect two filters through their first pins.
#pragma once

#include <strmif.h>

namespace lumora {

// The first pin of `filter` with direction `wanted`, with a reference the caller releases;
// NULL when there is none.
IPin* FirstPin(IBaseFilter* filter, PIN_DIRECTION wanted);

// IGraphBuilder::ConnectDirect from the first output pin of `from` to the first input pin of
// `to`; E_FAIL when either has no such pin.
HRESULT ConnectFirstPins(IGraphBuilder* graph, IBaseFilter* from, IBaseFilter* to,
                         const AM_MEDIA_TYPE* type = nullptr);

}  // namespace lumora
