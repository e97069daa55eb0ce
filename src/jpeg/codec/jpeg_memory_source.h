// libjpeg (version 62 interface) fed from a picture held in memory: the module's source
// manager, the error manager whose error exit jumps back to the caller, and the header probe
// that learns a picture's size without decoding its pixels.
#pragma once

#include <windows.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without including it

// windef.h already has INT32, as basetsd.h does on Windows; jmorecfg.h then leaves it alone.
#ifndef _BASETSD_H_
#define _BASETSD_H_
#endif
#include <jpeglib.h>

// Bytes handed to the library per fill: the picture is copied out in steps of this size.
constexpr DWORD kJpegTransferBytes = 4096;

// The source manager of one decompression object, allocated from the object's permanent pool
// by JpegMemorySourceSetup and living as long as the object.
struct JpegMemorySource {
  jpeg_source_mgr pub;  // the library's seven fields; must stay first
  const BYTE* data;     // the picture (not owned)
  DWORD length;         // its length in bytes
  DWORD position;       // next byte of the picture to hand over
  JOCTET* buffer;       // kJpegTransferBytes transfer buffer (permanent pool)
  boolean startOfFile;  // no byte handed over yet: running dry now is an error, not a short file
};

// Points the decompression object at (data, length). Allocates the manager and its transfer
// buffer on the first call for this object; every call resets the read position and empties
// the library's input buffer.
void JpegMemorySourceSetup(j_decompress_ptr cinfo, const BYTE* data, DWORD length);

// The library's standard error manager followed by the jump point of the decoding call.
struct JpegErrorManager {
  jpeg_error_mgr pub;  // must stay first: the error exit finds the jump point through it
  jmp_buf jump;        // set with setjmp by the caller before any library call
  // When set, told the library's formatted message of a fatal error before the jump.
  void (*reportFatal)(const char* message);
};

// Fills the standard error manager and replaces its error exit by one that longjmps to
// manager->jump with the value 1 (no fatal report). Returns the manager for cinfo.err.
jpeg_error_mgr* JpegErrorManagerInit(JpegErrorManager* manager);

// Reads the picture's header (an image is required) and gives its width and height. Returns
// TRUE, or FALSE (outputs untouched) when the library reports an error. No pixels are decoded.
BOOL JpegReadHeaderSize(const BYTE* data, DWORD length, LONG* width, LONG* height);
