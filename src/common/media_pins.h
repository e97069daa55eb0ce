// The operations that the RTP-packet output pins of several filters share: the list of media
// types they offer and their buffer negotiation.
#pragma once

#include <streams.h>

// Offers, under the filter's state lock: 0 the RTP packet sample, 1 PCM sound at 8 kHz 8-bit
// mono, 2 the RTP video packet type. Negative positions and position 3 give E_INVALIDARG,
// positions above 3 VFW_S_NO_MORE_ITEMS.
HRESULT GetRtpPacketMediaType(CCritSec* stateLock, int position, CMediaType* mediaType);

// Asks the allocator, under the filter's state lock, for `count` buffers of `bytes` each; the
// allocator's error when it refuses, E_FAIL when it grants smaller buffers.
HRESULT DecideFixedBuffers(CCritSec* stateLock, IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request,
                           LONG count, LONG bytes);

// Asks the allocator for two 2 MiB buffers; E_FAIL when less is granted.
HRESULT DecideRtpPacketBufferSize(CCritSec* stateLock, IMemAllocator* allocator,
                                  ALLOCATOR_PROPERTIES* request);

constexpr LONG kRtpPacketBufferBytes = 0x200000;

// The pins' type check: the 16 bytes compared as four 32-bit words.
BOOL IsSameGuid(const GUID& a, const GUID& b);
