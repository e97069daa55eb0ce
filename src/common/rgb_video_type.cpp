#include "common/rgb_video_type.h"

bool FillRgbVideoType(CMediaType* type, LONG width, LONG height, WORD bitCount) {
  auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
  if (info == nullptr) return false;
  *info = VIDEOINFOHEADER{};
  SetRect(&info->rcTarget, 0, 0, width, height);
  BITMAPINFOHEADER& bitmap = info->bmiHeader;
  bitmap.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.biWidth = width;
  bitmap.biHeight = height;
  bitmap.biPlanes = 1;
  bitmap.biBitCount = bitCount;
  bitmap.biCompression = BI_RGB;
  bitmap.biSizeImage = GetBitmapSize(&bitmap);
  type->SetType(&MEDIATYPE_Video);
  type->SetSubtype(bitCount == 24 ? &MEDIASUBTYPE_RGB24 : &MEDIASUBTYPE_RGB32);
  type->SetFormatType(&FORMAT_VideoInfo);
  type->SetTemporalCompression(FALSE);
  type->SetSampleSize(bitmap.biSizeImage);
  return true;
}

const BITMAPINFOHEADER* VideoInfoBitmapOf(const CMediaType* type) {
  if (*type->FormatType() != FORMAT_VideoInfo || type->Format() == nullptr ||
      type->FormatLength() < sizeof(VIDEOINFOHEADER)) {
    return nullptr;
  }
  return &reinterpret_cast<const VIDEOINFOHEADER*>(type->Format())->bmiHeader;
}
