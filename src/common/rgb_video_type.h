// The uncompressed RGB video type the decoders offer downstream: a VIDEOINFOHEADER whose
// target rectangle and bitmap are the output size, rows padded to 4 bytes.
#pragma once

#include <streams.h>

// Video, RGB24 or RGB32 by `bitCount`, FORMAT_VideoInfo, no temporal compression, sample size
// = the bitmap's image size; every other field 0. False when the format block cannot be had.
bool FillRgbVideoType(CMediaType* type, LONG width, LONG height, WORD bitCount);

// The type's bitmap header when it carries a whole VIDEOINFOHEADER, else NULL.
const BITMAPINFOHEADER* VideoInfoBitmapOf(const CMediaType* type);
