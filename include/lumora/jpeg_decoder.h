// The JPEG decoder's settings interfaces: output size, scaling, row order, automatic size and
// buffer count (IJPEGDecoder), and the log settings it keeps for the host (IJPEGDecoderLog).
#pragma once

#include <objbase.h>

// {303E20F0-C887-4456-A8A4-617BF98257DE}
DEFINE_GUID(IID_IJPEGDecoder, 0x303e20f0, 0xc887, 0x4456, 0xa8, 0xa4, 0x61, 0x7b, 0xf9, 0x82, 0x57, 0xde);
// {C3107264-2FD9-4B90-B815-2039BA6DF21F}
DEFINE_GUID(IID_IJPEGDecoderLog, 0xc3107264, 0x2fd9, 0x4b90, 0xb8, 0x15, 0x20, 0x39, 0xba, 0x6d, 0xf2, 0x1f);

// Every method answers S_OK, or E_FAIL for a missing out-argument or a value out of range.
// Setters take effect at once; the output size and buffer count at the next negotiation.
DECLARE_INTERFACE_(IJPEGDecoder, IUnknown) {
  // Output frame size in pixels (default 640 x 480).
  STDMETHOD(get_OutputSize)(LONG* width, LONG* height) PURE;
  // Each a multiple of 16 from 16 to 4032.
  STDMETHOD(put_OutputSize)(LONG width, LONG height) PURE;
  // 1 (default) scales pictures of another size to the output size, 0 places them unscaled.
  STDMETHOD(get_Stretch)(LONG* stretch) PURE;
  STDMETHOD(put_Stretch)(LONG stretch) PURE;
  // 0 (default) stores the first decoded row first, 1 stores it last.
  STDMETHOD(get_FlipVertical)(LONG* flip) PURE;
  STDMETHOD(put_FlipVertical)(LONG flip) PURE;
  // Always 0; putting 1 answers S_FALSE and changes nothing.
  STDMETHOD(get_IncrementalInput)(LONG* incremental) PURE;
  STDMETHOD(put_IncrementalInput)(LONG incremental) PURE;
  // 1 delivers each picture at its own size with a media-type change (default 0).
  STDMETHOD(get_AutoResize)(LONG* autoResize) PURE;
  STDMETHOD(put_AutoResize)(LONG autoResize) PURE;
  // Output buffers asked of the allocator, 1 to 20 (default 1).
  STDMETHOD(get_OutputBuffers)(LONG* buffers) PURE;
  STDMETHOD(put_OutputBuffers)(LONG buffers) PURE;
};

// The log settings; the decoder keeps them for the host and its page and writes no log.
DECLARE_INTERFACE_(IJPEGDecoderLog, IUnknown) {
  // 0 (default), 1 or 2.
  STDMETHOD(get_LogMode)(LONG* mode) PURE;
  STDMETHOD(put_LogMode)(LONG mode) PURE;
  // Copies the path with its terminator into `path`, which must hold 260 bytes.
  STDMETHOD(get_LogFile)(char* path) PURE;
  // At most 259 characters.
  STDMETHOD(put_LogFile)(const char* path) PURE;
};
