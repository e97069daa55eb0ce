/*
 * Accepts JPEG frame samples, prints a line for each with its time, and counts them. Present asks
 * CarriesFrameHeader whether a picture came from the device; both kinds raise the arrived count,
 * but a marker picture leaves the shown count alone.
 */
#include "playback_sink.h"

#include "lumora/media_types.h"
#include "playback_output.h"

PictureSink::PictureSink() : ClockedRenderer("playback picture sink", nullptr, GUID_NULL, -1, nullptr) {
  SetSynchronized(false);
}

HRESULT PictureSink::CheckMediaType(const CMediaType* type) {
  return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_JpegFrame ? S_OK : S_FALSE;
}

void PictureSink::Present(IMediaSample* sample, const CMediaType&) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const bool fromDevice = CarriesFrameHeader(data, sample->GetActualDataLength());
  const char* kind = fromDevice ? "" : " (receiver's marker picture)";
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  // The receiver stamps each sample with the picture's recording time in 100 ns units.
  if (FAILED(sample->GetTime(&start, &stop))) {
    PrintLine("picture (no time)%s", kind);
  } else {
    // 10,000 units of 100 ns make a millisecond, so a start of 25,000,000 is passed on as 2500.
    PrintLine("picture %s%s", PictureTimeText(start / 10000).c_str(), kind);
  }
  if (fromDevice) ++shown_;
  ++arrived_;
}

bool CarriesFrameHeader(const BYTE* picture, LONG length) {
  return picture != nullptr && length >= 4 && picture[0] == 0xFF && picture[1] == 0xD8 && picture[2] == 0xFF &&
         picture[3] == 0xFE;
}
