// The frame header that recorders and cameras put into their JPEG pictures: a list of
// big-endian tags (16-bit type, 16-bit length counting the 4-byte head, value) carried in the
// comment segments (0xFF 0xFE) directly after the start-of-image marker.
#pragma once

#include <windows.h>

#include "common/byte_order.h"

// The analyser's copy of one picture's header and the receiver's current header, copied as a
// whole; field order as the receivers hand it on.
struct JpegFrameHeader {
  ULONGLONG tag11;    // picture key
  DWORD tag6;
  DWORD seconds;      // picture time, seconds since 1970 (UTC), tag 7 or 17
  WORD tag4;
  WORD tag5;
  WORD tag8;
  WORD tag9;          // frame rate in tenths of a picture per second
  WORD hundredths;    // tag 10 or 18
  WORD tag12;         // show flag
  BYTE tag13[2];
  BYTE zoneSign;      // 0 east, 1 west
  BYTE zoneHours;
  BYTE zoneMinutes;
  BYTE summerTime;
};

// Header times at or below one day are not real picture times (a device that has not set its
// clock counts from 0), so they are never handed to the receiver.
constexpr DWORD kFrameHeaderMinimumSeconds = 86400;

// Tag types with a meaning; every other type is skipped by its length.
enum JpegHeaderTag : WORD {
  kTag4 = 4, kTag5 = 5, kTag6 = 6, kTagTime = 7, kTag8 = 8, kTag9 = 9, kTagHundredths = 10,
  kTag11 = 11, kTag12 = 12, kTag13 = 13, kTagBlob14 = 14, kTagBlob15 = 15, kTagTimeAlt = 17,
  kTagHundredthsAlt = 18, kTagBlob24 = 24, kTagBlob32 = 32,
};

// Index 0..3 of the blob tags 14, 15, 24, 32; -1 for any other type.
int BlobTagIndex(WORD type);
extern const WORD kBlobTags[4];

// Takes the value of one non-blob tag into the record. `value` holds `valueLength` bytes (the
// tag without its head); a value shorter than its type needs is not read. With `timeTaken`
// the picture time and hundredths tags are not read (the first segment's time wins).
void ReadHeaderTagValue(WORD type, const BYTE* value, DWORD valueLength, BOOL timeTaken, JpegFrameHeader* record);
