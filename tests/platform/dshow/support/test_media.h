// Media types the test filters use: small RGB video frames with a VIDEOINFOHEADER.
#pragma once

#include <streams.h>

namespace lumora::test {

constexpr LONG kFrameWidth = 8;
constexpr LONG kFrameHeight = 4;
constexpr REFERENCE_TIME kFrameDuration = 400000;  // 25 frames per second

// Video of the given RGB subtype (RGB24 or RGB32) and size.
void MakeVideoType(CMediaType* mt, const GUID& subtype, LONG width = kFrameWidth, LONG height = kFrameHeight);
LONG FrameBytes(const CMediaType& mt);

// A registered CLSID for test filters (no class is registered under them).
DEFINE_GUID(CLSID_TestSource, 0x6a1d37c2, 0x4b11, 0x4c0e, 0x9a, 0x51, 0x13, 0x5e, 0x0c, 0x7f, 0x31, 0x01);
DEFINE_GUID(CLSID_TestTransform, 0x6a1d37c2, 0x4b11, 0x4c0e, 0x9a, 0x51, 0x13, 0x5e, 0x0c, 0x7f, 0x31, 0x02);
DEFINE_GUID(CLSID_TestInPlace, 0x6a1d37c2, 0x4b11, 0x4c0e, 0x9a, 0x51, 0x13, 0x5e, 0x0c, 0x7f, 0x31, 0x03);
DEFINE_GUID(CLSID_TestSink, 0x6a1d37c2, 0x4b11, 0x4c0e, 0x9a, 0x51, 0x13, 0x5e, 0x0c, 0x7f, 0x31, 0x04);

}  // namespace lumora::test
