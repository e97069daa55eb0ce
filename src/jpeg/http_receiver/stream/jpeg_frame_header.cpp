/*
 * Holds the table of the four blob tag types and the decoder that turns one header tag's raw bytes
 * into fields of a JpegFrameHeader. Multi-byte values are big-endian, and a value shorter than its
 * field needs leaves the record as it was.
 */
#include "jpeg/http_receiver/stream/jpeg_frame_header.h"

// The order matters: a type's position here is the index the receive thread passes to
// IsBlobCarried and TakeBlob, for example 3 for kTagBlob32.
const WORD kBlobTags[4] = {kTagBlob14, kTagBlob15, kTagBlob24, kTagBlob32};

int BlobTagIndex(WORD type) {
  for (int i = 0; i < 4; ++i) {
    if (kBlobTags[i] == type) return i;
  }
  return -1;
}

namespace {

void ReadTime(const BYTE* value, DWORD length, JpegFrameHeader* record) {
  if (length < 8) return;
  record->seconds = ReadBigEndian32(value);
  record->zoneSign = value[4];
  record->zoneHours = value[5];
  record->zoneMinutes = value[6];
  record->summerTime = value[7];
}

}  // namespace

void ReadHeaderTagValue(WORD type, const BYTE* value, DWORD length, BOOL timeTaken, JpegFrameHeader* record) {
  switch (type) {
    case kTag4: if (length >= 2) record->tag4 = ReadBigEndian16(value); break;
    case kTag5: if (length >= 2) record->tag5 = ReadBigEndian16(value); break;
    case kTag6: if (length >= 4) record->tag6 = ReadBigEndian32(value); break;
    case kTag8: if (length >= 2) record->tag8 = ReadBigEndian16(value); break;
    case kTag9: if (length >= 2) record->tag9 = ReadBigEndian16(value); break;
    case kTag11: if (length >= 8) record->tag11 = ReadBigEndian64(value); break;
    case kTag12: if (length >= 2) record->tag12 = ReadBigEndian16(value); break;
    case kTag13:
      if (length >= 2) {
        record->tag13[0] = value[0];
        record->tag13[1] = value[1];
      }
      break;
    case kTagTime:
    case kTagTimeAlt:
      // Both time types write the same fields, so a later one overwrites an earlier one until the
      // caller passes timeTaken.
      if (!timeTaken) ReadTime(value, length, record);
      break;
    case kTagHundredths:
    case kTagHundredthsAlt:
      if (!timeTaken && length >= 2) record->hundredths = ReadBigEndian16(value);
      break;
    default:  // 1, 2, 3 and unknown types carry nothing the receivers keep
      break;
  }
}
