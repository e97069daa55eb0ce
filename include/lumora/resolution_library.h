// The picture-size library, LumoraResolution.so: a library of its own that the H.264 payload
// handlers load beside their module (LoadLibraryA) and bind by the export name below.
#pragma once

#include <windef.h>

#define LUMORA_RESOLUTION_LIBRARY "LumoraResolution.so"
#define LUMORA_GET_INPUT_RESOLUTION "GetInputResolution"

// Reads an H.264 sequence parameter set (ITU-T H.264 7.3.2.1.1): the NAL unit from its header
// byte (a start code in front is skipped), emulation-prevention bytes included, `length` bytes.
// Writes the picture size as a decoder outputs it (frame cropping applied, both fields of a
// field-coded picture counted) and returns 0; or returns a negative value below and writes
// nothing.
typedef LONG (*GetInputResolutionFunction)(const BYTE* nalUnit, LONG length, DWORD* width, DWORD* height);

#define RESOLUTION_E_ARGUMENT (-1)     // null pointer or length below 1
#define RESOLUTION_E_NOT_SPS (-2)      // the NAL unit is no sequence parameter set (type 7)
#define RESOLUTION_E_TRUNCATED (-3)    // the fields run past the end
#define RESOLUTION_E_OUT_OF_RANGE (-4) // a field outside what H.264 allows
