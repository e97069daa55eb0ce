// The JPEG HTTP receiver's last-picture information, the host-fed frames and the queue resets.
#include <cstring>
#include <ctime>
#include <new>

#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "jpeg/http_receiver/jpeg_http_receiver_access.h"

namespace {

constexpr size_t kTimeTextBytes = 32;
// A record of exactly 2,097,152 bytes still passes, since PutFrameData refuses only sizes above
// this.
constexpr DWORD_PTR kHostFrameLimit = 0x200000;

// Minutes east of UTC from the header's zone bytes; 0 for a sign byte that is neither 0 nor 1.
LONG ZoneMinutes(const JpegFrameHeader& record) {
  // Example: sign byte 1 with 3 hours and 30 minutes gives 3 * 60 + 30 = 210, returned as -210.
  if (record.zoneSign > 1) return 0;
  const LONG minutes = record.zoneHours * 60 + record.zoneMinutes;
  return record.zoneSign == 1 ? -minutes : minutes;
}

// Callers that want device time add the zone minutes to `seconds` first. The UTC conversion then
// keeps the host's own time zone out of the text. A four-digit year makes 19 characters plus the
// terminator, so the smallest buffer used here, 24 bytes, is enough.
void FormatUtc(LONGLONG seconds, char* out, size_t size) {
  const time_t when = static_cast<time_t>(seconds);
  std::tm utc{};
  gmtime_r(&when, &utc);
  std::strftime(out, size, "%Y/%m/%d %H:%M:%S", &utc);
}

}  // namespace

// Returns a reference to one of its two arguments, not a copy, so callers keep lastPictureLock for
// as long as they read the result. The shown record is taken only when continuousPlay is 1 and
// endShown is set; otherwise the live one is.
const JpegFrameHeader& CJpegHttpReceiverFilter::ChosenRecord(const JpegFrameHeader& live,
                                                             const JpegFrameHeader& shown) const {
  const LONG continuous = m_state->SettingNumber(&JpegReceiverSettings::continuousPlay);
  return continuous == 1 && m_state->endShown != 0 ? shown : live;
}

// The expression is evaluated under lastPictureLock and reads the live record through the name
// `record`. These getters do not go through ChosenRecord, so continuous play does not change their
// answer. A null pointer succeeds without a write.
#define LAST_PICTURE_FIELD(method, expression)                \
  STDMETHODIMP CJpegHttpReceiverFilter::method(LONG* value) { \
    if (value == nullptr) return S_OK;                        \
    CAutoLock guard(&m_state->lastPictureLock);               \
    const JpegFrameHeader& record = m_state->liveRecord;      \
    *value = (expression);                                    \
    return S_OK;                                              \
  }

LAST_PICTURE_FIELD(get_FrameTag4, record.tag4)
LAST_PICTURE_FIELD(get_FrameTag5, record.tag5)
LAST_PICTURE_FIELD(get_FrameTag6, static_cast<LONG>(record.tag6))
LAST_PICTURE_FIELD(get_FrameTag8, record.tag8)
LAST_PICTURE_FIELD(get_FrameTag9, record.tag9)
LAST_PICTURE_FIELD(get_FrameTag12, record.tag12)
LAST_PICTURE_FIELD(get_FrameTag13First, record.tag13[0])
LAST_PICTURE_FIELD(get_FrameTag13Second, record.tag13[1])
LAST_PICTURE_FIELD(get_FrameTimeZoneLive, ZoneMinutes(record))
LAST_PICTURE_FIELD(get_FrameSummerTimeLive, record.summerTime != 0 ? 1 : 0)

#undef LAST_PICTURE_FIELD

STDMETHODIMP CJpegHttpReceiverFilter::get_FrameFlag(BYTE* value) {
  // The answer is 0 whatever the last picture was; no state is read, so no lock is needed.
  if (value != nullptr) *value = 0;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_FrameTag11(ULONGLONG* value) {
  if (value == nullptr) return S_OK;
  CAutoLock guard(&m_state->lastPictureLock);
  *value = m_state->liveRecord.tag11;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_FrameTimeZone(LONG* value) {
  // A null pointer is an error here, unlike in the getters for the live record above.
  if (value == nullptr) return E_POINTER;
  CAutoLock guard(&m_state->lastPictureLock);
  *value = ZoneMinutes(ChosenRecord(m_state->liveRecord, m_state->shownRecord));
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::get_FrameSummerTime(LONG* value) {
  if (value == nullptr) return E_POINTER;
  CAutoLock guard(&m_state->lastPictureLock);
  *value = ChosenRecord(m_state->liveRecord, m_state->shownRecord).summerTime != 0 ? 1 : 0;
  return S_OK;
}

// The header counts hundredths of a second and the caller gets milliseconds: 37 becomes 370.
STDMETHODIMP CJpegHttpReceiverFilter::get_FrameHundredths(LONG* value) {
  if (value == nullptr) return E_POINTER;
  CAutoLock guard(&m_state->lastPictureLock);
  *value = ChosenRecord(m_state->liveRecord, m_state->shownRecord).hundredths * 10;
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::GetFrameTimeText(char* text) {
  if (text == nullptr) return E_POINTER;
  const LONG direction = m_state->SettingNumber(&JpegReceiverSettings::playDirection);
  CAutoLock guard(&m_state->lastPictureLock);
  const JpegFrameHeader& record = ChosenRecord(m_state->liveRecord, m_state->shownRecord);
  // The text is emptied before the check, so a record without a time yields an empty string with
  // S_OK rather than leaving the caller's old text.
  text[0] = '\0';
  if (record.seconds == 0) return S_OK;
  // The device's wall-clock time, moved by the pictures still waiting in the queue.
  LONGLONG seconds = static_cast<LONGLONG>(record.seconds) + ZoneMinutes(record) * 60LL;
  const LONGLONG queued = m_state->QueuedPictures();
  const LONG rate = m_state->liveRecord.tag9;
  // 10000 / rate is the milliseconds per picture for a rate in tenths of a picture a second, and
  // the result is whole seconds. With 45 pictures queued and a rate of 300: 10000 / 300 = 33, 45 *
  // 33 = 1485, so the correction is 1. The zero test on the rate prevents a division by zero.
  const LONGLONG correction = queued != 0 && rate != 0 ? queued * (10000 / rate) / 1000 : 0;
  // A correction of 1 turns 12:00:10 into 12:00:09 for direction 1 and into 12:00:11 for direction
  // 2. Other directions leave the time as it is.
  if (direction == 1) seconds -= correction;
  if (direction == 2) seconds += correction;
  FormatUtc(seconds, text, jpeg_access::kTextBytes);
  return S_OK;
}

// Gives the newest received picture's time: it reads the live record directly and, unlike
// GetFrameTimeText, makes no correction for queued pictures.
STDMETHODIMP CJpegHttpReceiverFilter::GetFrameTimeTextMs(char* text) {
  if (text == nullptr) return E_POINTER;
  CAutoLock guard(&m_state->lastPictureLock);
  const JpegFrameHeader& record = m_state->liveRecord;
  text[0] = '\0';
  if (record.seconds == 0) return S_OK;
  char clock[32];
  FormatUtc(static_cast<LONGLONG>(record.seconds) + ZoneMinutes(record) * 60LL, clock, sizeof clock);
  // The padding keeps the milliseconds at three digits: 5 hundredths are written as ":050".
  std::snprintf(text, jpeg_access::kTextBytes, "%s:%03d", clock, record.hundredths * 10);
  return S_OK;
}

// `*size` on entry is the room in `buffer`; nothing beyond it is written.
STDMETHODIMP CJpegHttpReceiverFilter::GetFrameTagData(BYTE* buffer, LONG* size) {
  if (size == nullptr) return E_POINTER;
  const LONG room = *size;
  CAutoLock guard(&m_state->lastPictureLock);
  const std::vector<BYTE>& block = m_state->lastTagBlock;
  const LONG length = static_cast<LONG>(block.size());
  // S_OK is returned in every case here, so the caller has to look at `*size`. With a block of 80
  // bytes and room for 64, nothing is copied and `*size` becomes 80, the room to bring next time.
  // A null buffer asks for the length in the same way; an empty block gives 0.
  if (buffer == nullptr || length == 0 || room < length) {
    *size = buffer == nullptr || room < length ? length : 0;
    return S_OK;
  }
  std::memcpy(buffer, block.data(), block.size());
  *size = length;
  return S_OK;
}

void CJpegHttpReceiverFilter::ClearLastPictureInfo() {
  // One hold of the lock covers both records and the tag block, so no getter that takes it sees
  // them half cleared.
  CAutoLock guard(&m_state->lastPictureLock);
  m_state->liveRecord = JpegFrameHeader{};
  m_state->shownRecord = JpegFrameHeader{};
  m_state->lastTagBlock.clear();
}

STDMETHODIMP CJpegHttpReceiverFilter::ResetFrameQueue() {
  m_state->ClearFrameQueue();
  m_state->startKind = 6;
  m_pauseMark = 0;
  return S_OK;
}

// ResetFrameQueue alone keeps the last picture's records and tag block; this entry drops them as
// well.
STDMETHODIMP CJpegHttpReceiverFilter::ResetFrameInfo() {
  ClearLastPictureInfo();
  return ResetFrameQueue();
}

STDMETHODIMP CJpegHttpReceiverFilter::PutFrameData(JpegHostFrameRecord* record) {
  if (record == nullptr || record->size > kHostFrameLimit) return E_FAIL;
  // The record is kept even when it brings no data, so a host can update the fields GetFrameData
  // returns without feeding a frame.
  m_hostRecord = *record;
  if (record->data == nullptr || record->size < 1) return S_OK;
  // The queue gets its own copy, so the host may reuse its buffer after the call. It must come
  // from new[], because GetFrameData releases it with delete[]. The nothrow form turns a failed
  // allocation into an error code instead of an exception leaving the interface method.
  BYTE* copy = new (std::nothrow) BYTE[record->size];
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, record->data, record->size);
  m_hostFed.PutData(copy, record->size, 0);
  return S_OK;
}

STDMETHODIMP CJpegHttpReceiverFilter::GetFrameData(JpegHostFrameRecord* record) {
  if (record == nullptr) return E_FAIL;
  BYTE* oldest = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  // Each call takes one fed frame off the queue and frees it. The null start value keeps delete[]
  // harmless when there was no frame to take.
  m_hostFed.GetData(&oldest, &size, &extra);
  delete[] oldest;
  LONG direction = 1;
  LONG position = -1;
  DWORD requestTime = 0;
  {
    CAutoLock guard(&m_state->settingsLock);
    direction = m_state->settings.playDirection;
    position = m_state->settings.playbackPosition;
    requestTime = m_state->settings.requestTime;
  }
  const LONG command = m_state->threadCommand;
  if (command == 1) m_hostRecord.word1 = direction == 2 ? 1 : 0;
  // A playback position replaces the 2 or 3 unless it is -1, which becomes 0xFFFFFFFF in the cast
  // and fails the comparison. Command 7 with position 12 gives 12, with position -1 gives 3.
  // Commands other than 1, 6 and 7 leave the stored word1 alone.
  if (command == 6 || command == 7) {
    m_hostRecord.word1 = command == 6 ? 2 : 3;
    if (static_cast<DWORD>(position) < 0xFFFFFFFFu) m_hostRecord.word1 = static_cast<DWORD>(position);
  }
  // Copied under the lock, so that the formatting below runs without holding it.
  JpegFrameHeader shown;
  {
    CAutoLock guard(&m_state->lastPictureLock);
    shown = m_state->shownRecord;
  }
  // While the shown record has no time, the requested time stands in. No zone minutes are added,
  // so this text is in UTC, unlike that of GetFrameTimeText.
  const DWORD seconds = shown.seconds != 0 ? shown.seconds : requestTime;
  if (seconds != 0 && record->text != nullptr) {
    char clock[24];
    FormatUtc(seconds, clock, sizeof clock);
    // Written through the caller's text pointer before the assignment below replaces the whole
    // record, that pointer included.
    std::snprintf(record->text, kTimeTextBytes, "%s:%03d", clock, shown.hundredths * 10);
  }
  *record = m_hostRecord;
  return S_OK;
}
