// The decoder core's pictures of a coded group as "QMX Decoder QX" sends them unstretched:
// at their own size, rows bottom-up as the core's bitmaps hold them. For the tests that put the
// decoder behind a source of groups and compare its pictures with the core's.
#pragma once

#include <windows.h>

#include <vector>

#include "qmx/core/decoder_core.h"

// Picture `index` of the core's decoding of `group`; empty when the core gives no such picture.
inline std::vector<BYTE> CorePicture(const std::vector<BYTE>& group, int index) {
  std::vector<std::vector<BYTE>> storage(8, std::vector<BYTE>(kDecoderCoreBitmapBytes));
  BYTE* bitmaps[8];
  for (int i = 0; i < 8; ++i) bitmaps[i] = storage[static_cast<size_t>(i)].data();
  DecoderCorePicture records[8];
  const int count = DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps, 0, 0, 0, records, 1);
  DecoderCoreBitmapInfo info{};
  if (index >= count || !DecoderCoreReadBitmapInfo(bitmaps[index], kDecoderCoreBitmapBytes, &info)) return {};
  return std::vector<BYTE>(bitmaps[index] + 54, bitmaps[index] + info.bitmapSize);
}
