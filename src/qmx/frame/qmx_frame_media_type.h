// What the pins that produce QMX frames share: their one media type and the time conversion of
// the pictures' recorder times.
#pragma once

#include <streams.h>

// Under the filter's state lock: position 0 the QMX frame type (video, MEDIASUBTYPE_QmxFrame,
// GUID_NULL format with an 18-byte format block of zeros); a negative position and position 1
// give E_INVALIDARG, positions above 1 VFW_S_NO_MORE_ITEMS.
HRESULT GetQmxFrameMediaType(CCritSec* stateLock, int position, CMediaType* mediaType);

constexpr ULONG kQmxFrameFormatBytes = 18;
