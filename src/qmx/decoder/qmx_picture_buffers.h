// The QMX decoder's eight picture buffers: picture i of a coded picture group is decoded into
// buffer i as a BMP file image (54-byte header, then the rows), a JPEG picture into buffer 0
// as rows alone. They are made once per output size, large enough for any core picture and for
// an output-sized picture at 4 bytes per pixel with rows padded to 4 bytes, so that neither a
// 32-bit output nor an odd width makes a picture outgrow them. Each frame overwrites what it
// queues (headers, rows and their padding), so they are not cleared between frames.
#pragma once

#include <windows.h>

// max(output image at 32 bits with padded rows + 59, the core's 720 x 576 bitmap + 5).
DWORD QmxPictureBufferBytes(LONG outputWidth, LONG outputHeight);

class CQmxPictureBuffers {
 public:
  static constexpr int kCount = 8;

  CQmxPictureBuffers() = default;
  ~CQmxPictureBuffers() { Free(); }
  CQmxPictureBuffers(const CQmxPictureBuffers&) = delete;
  CQmxPictureBuffers& operator=(const CQmxPictureBuffers&) = delete;

  // Frees the present buffers and makes eight of `bytes` each, zero-filled; one that cannot be
  // had stays absent. False when any is absent.
  bool Allocate(DWORD bytes);
  void Free();

  BYTE* const* Pointers() const { return m_buffers; }
  BYTE* Buffer(int i) const { return m_buffers[i]; }
  DWORD Capacity() const { return m_capacity; }

 private:
  BYTE* m_buffers[kCount] = {};
  DWORD m_capacity = 0;
};
