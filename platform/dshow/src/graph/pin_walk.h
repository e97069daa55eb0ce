// Looking at a graph through its pins: a filter's pins by direction, who is connected to
// whom, which filters are renderers, and the order in which state changes reach filters.
#pragma once

#include "graph/com_ref.h"

#include <strmif.h>

#include <vector>

namespace lumora::dshow {

using FilterList = std::vector<ComRef<IBaseFilter>>;

std::vector<ComRef<IPin>> PinsOf(IBaseFilter* filter);
std::vector<ComRef<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction);

bool PinDirectionIs(IPin* pin, PIN_DIRECTION direction);
bool IsPinConnected(IPin* pin);
ComRef<IPin> PeerOf(IPin* pin);
// The filter a pin belongs to (empty for a pin that names none).
ComRef<IBaseFilter> OwnerOf(IPin* pin);

// Filters that the outputs of `filter` feed, each once.
FilterList DownstreamOf(IBaseFilter* filter);
// Every filter upstream of `filter` through its inputs, transitively.
FilterList AllUpstreamOf(IBaseFilter* filter);

// Windows counts as renderers the filters that say so through IAMFilterMiscFlags and those
// with a connected input pin and no output pin; each must report EC_COMPLETE before the
// graph does.
bool IsRenderer(IBaseFilter* filter);
int CountRenderers(const FilterList& filters);

// A filter with no connected output pin: where a stream ends, where seeking commands go.
bool IsStreamEnd(IBaseFilter* filter);

// The filters ordered so that every filter comes before the filters feeding it: renderers
// first, sources last, as Windows sends state changes. Unconnected filters keep their place
// among the others; a cycle does not loop.
FilterList DownstreamFirst(const FilterList& filters);

}  // namespace lumora::dshow
