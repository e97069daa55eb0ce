// The decoder core over arbitrary coded picture groups. Input: selector, sizeIndex, scale (each
// a signed byte), nativeSize (a byte), then the group; the group lies in a buffer of exactly its
// length. Around each call the bitmaps are poisoned beyond what the call may write (the BMP size
// of its layout in the bitmaps it fills, nothing in the others), so any stray write or read is
// reported.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmx/core/decoder_core.h"
#include "qmx/core/decoder_core_context.h"
#include "qmx/core/decoder_core_layout.h"

namespace {

struct Bitmaps {
  Bitmaps() {
    for (auto& buffer : storage) buffer.resize(kDecoderCoreBitmapBytes);
    for (int i = 0; i < 8; ++i) pointers[i] = storage[i].data();
  }
  std::vector<BYTE> storage[8];
  BYTE* pointers[8];
};

// How many bitmaps the call fills and how far, as the group's word and the arguments say.
int Promised(const BYTE* group, size_t length, int selector, int scale, int sizeIndex, int nativeSize, DWORD* size) {
  if (length < 4 || scale < 0 || scale > 2) return 0;
  const int pictures = DecoderCoreGroupPictures(group, static_cast<DWORD>(length));
  const int standard = (group[0] >> 2) & 1;
  DecoderCoreLayout layout = {};
  if (!ChooseDecoderCoreLayout(pictures, standard, scale, sizeIndex, nativeSize, &layout)) return 0;
  *size = DecoderCoreBitmapSize(layout.width, layout.height);
  const bool single = (group[3] & 0x80) != 0 || (selector > 0 && selector <= pictures);
  return single ? 1 : pictures;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DecoderCoreInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bitmaps bitmaps;
  if (size < 4) return 0;
  const int selector = static_cast<int8_t>(data[0]);
  const int sizeIndex = static_cast<int8_t>(data[1]);
  const int scale = static_cast<int8_t>(data[2]);
  const int nativeSize = data[3];
  std::vector<BYTE> group(data + 4, data + size);

  DWORD bitmapSize = 0;
  const int filled = Promised(group.data(), group.size(), selector, scale, sizeIndex, nativeSize, &bitmapSize);
  for (int i = 0; i < 8; ++i) {
    const DWORD open = i < filled ? bitmapSize : 0;
    ASAN_POISON_MEMORY_REGION(bitmaps.pointers[i] + open, kDecoderCoreBitmapBytes - open);
  }
  DecoderCorePicture pictures[8];
  const int count = DecoderCoreDecode(0, group.data(), static_cast<DWORD>(group.size()), bitmaps.pointers, selector,
                                      scale, sizeIndex, pictures, nativeSize);
  for (int i = 0; i < 8; ++i) ASAN_UNPOISON_MEMORY_REGION(bitmaps.pointers[i], kDecoderCoreBitmapBytes);
  if (count != 0 && count != filled) __builtin_trap();  // a count the call did not promise
  return 0;
}
