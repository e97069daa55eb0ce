// What the pins that produce QMX frames share: their one media type and their samples.
#pragma once

#include <streams.h>

// Under the filter's state lock: position 0 the QMX frame type (video, MEDIASUBTYPE_QmxFrame,
// GUID_NULL format with an 18-byte format block of zeros); a negative position and position 1
// give E_INVALIDARG, positions above 1 VFW_S_NO_MORE_ITEMS.
HRESULT GetQmxFrameMediaType(CCritSec* stateLock, int position, CMediaType* mediaType);

constexpr ULONG kQmxFrameFormatBytes = 18;

// The samples of both pins: five of 200,000 bytes, asked of the allocator under the filter's
// state lock; the allocator's error when it refuses, E_FAIL when it grants smaller buffers.
constexpr LONG kQmxFrameSampleCount = 5;
constexpr LONG kQmxFrameSampleBytes = 200000;
HRESULT DecideQmxFrameBufferSize(CCritSec* stateLock, IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request);
