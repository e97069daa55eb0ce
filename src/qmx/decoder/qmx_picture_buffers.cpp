#include "qmx/decoder/qmx_picture_buffers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "jpeg/decoder/jpeg_decoder_dib.h"
#include "qmx/core/decoder_core.h"

DWORD QmxPictureBufferBytes(LONG outputWidth, LONG outputHeight) {
  const DWORD image = DibStride(outputWidth, 32) * static_cast<DWORD>(outputHeight);
  return std::max(image + 59, kDecoderCoreBitmapBytes);
}

bool CQmxPictureBuffers::Allocate(DWORD bytes) {
  Free();
  bool all = true;
  for (BYTE*& buffer : m_buffers) {
    buffer = new (std::nothrow) BYTE[bytes]();
    all = all && buffer != nullptr;
  }
  m_capacity = bytes;
  return all;
}

void CQmxPictureBuffers::Free() {
  for (BYTE*& buffer : m_buffers) {
    delete[] buffer;
    buffer = nullptr;
  }
  m_capacity = 0;
}
