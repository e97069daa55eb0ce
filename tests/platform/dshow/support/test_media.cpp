/*
 * Builds the RGB video types the test filters connect with and works out their frame size;
 * initguid.h comes first so that the DEFINE_GUID lines of test_media.h define the CLSIDs here
 * instead of just declaring them.
 */
#include <initguid.h>

#include "test_media.h"

namespace lumora::test {

void MakeVideoType(CMediaType* mt, const GUID& subtype, LONG width, LONG height) {
  FreeMediaType(*mt);  // InitMediaType does not free, as in the class library
  mt->InitMediaType();
  mt->SetType(&MEDIATYPE_Video);
  mt->SetSubtype(&subtype);
  mt->SetFormatType(&FORMAT_VideoInfo);
  auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  vih->AvgTimePerFrame = kFrameDuration;
  vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih->bmiHeader.biWidth = width;
  vih->bmiHeader.biHeight = height;
  vih->bmiHeader.biPlanes = 1;
  vih->bmiHeader.biBitCount = subtype == MEDIASUBTYPE_RGB32 ? 32 : 24;
  vih->bmiHeader.biCompression = BI_RGB;
  // Needs the width, height and bit count set above: 8 x 4 at 24 bits is 24 bytes a row, so 96.
  vih->bmiHeader.biSizeImage = GetBitmapSize(&vih->bmiHeader);
  mt->SetSampleSize(vih->bmiHeader.biSizeImage);
}

LONG FrameBytes(const CMediaType& mt) {
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.Format());
  return vih == nullptr ? 0 : static_cast<LONG>(GetBitmapSize(&vih->bmiHeader));
}

}  // namespace lumora::test
