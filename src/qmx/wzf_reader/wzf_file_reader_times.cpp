// The reader's time getters: the frame built last (its first picture, the one after it, and
// their daylight-saving byte), the position within the range, the range's ends and the rate.
// Recorder times are wall-clock seconds stored as if they were UTC: they go through the
// family's time conversion and are broken down without a time-zone shift.
#include <cstdio>
#include <ctime>

#include "common/text_copy.h"
#include "qmx/frame/qmx_frame_time.h"
#include "qmx/wzf_reader/wzf_file_reader.h"

namespace {

// "%Y/%m/%d %H:%M:%S" of recorder seconds (time zero as it is); empty when they have no
// calendar date.
CString FormatSeconds(LONGLONG seconds) {
  struct tm broken = {};
  const __time64_t value = seconds == 0 ? 0 : RecorderSecondsToTime(static_cast<DWORD>(seconds));
  char text[64] = {};
  if (_gmtime64_s(&broken, &value) == 0) std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &broken);
  return CString(text);
}

// Empty for no picture; the daylight-saving hour added when the frame's byte says so.
void CopyPictureTime(char* out, DWORD seconds, BYTE daylight) {
  if (seconds == 0) {
    out[0] = '\0';
    return;
  }
  const LONGLONG shown = static_cast<LONGLONG>(seconds) + (daylight != 0 ? 3600 : 0);
  CopyText(out, kWzfTextBytes, FormatSeconds(shown));
}

}  // namespace

// The first picture of the frame built last, or the one after it; both show the first
// picture's daylight-saving hour.
HRESULT CWZfFileReader::CopyCachedTime(char* text, bool following, LONG* daylightFlag) {
  if (text == nullptr && daylightFlag == nullptr) return E_POINTER;
  CAutoLock lock(&m_csFilter);
  const WzfFrameCache cache = m_thread.Cache();
  if (text != nullptr) CopyPictureTime(text, following ? cache.nextSeconds : cache.firstSeconds, cache.firstDaylight);
  if (daylightFlag != nullptr) *daylightFlag = (following ? cache.nextDaylight : cache.firstDaylight) != 0 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_StartTime(char* text) { return text == nullptr ? E_POINTER : CopyCachedTime(text, false, nullptr); }
STDMETHODIMP CWZfFileReader::get_EndTime(char* text) { return text == nullptr ? E_POINTER : CopyCachedTime(text, true, nullptr); }
STDMETHODIMP CWZfFileReader::get_StartDaylightSaving(LONG* flag) {
  return flag == nullptr ? E_POINTER : CopyCachedTime(nullptr, false, flag);
}
STDMETHODIMP CWZfFileReader::get_EndDaylightSaving(LONG* flag) {
  return flag == nullptr ? E_POINTER : CopyCachedTime(nullptr, true, flag);
}

STDMETHODIMP CWZfFileReader::get_StartOffsetMinutes(LONG* minutes) {
  if (minutes == nullptr) return E_POINTER;
  CAutoLock lock(&m_csFilter);
  *minutes = 0;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_EndOffsetMinutes(LONG* minutes) { return get_StartOffsetMinutes(minutes); }

STDMETHODIMP CWZfFileReader::get_PictureRate(LONG* rate) {
  if (rate == nullptr) return E_POINTER;
  *rate = static_cast<LONG>(m_thread.Cache().pictureRate);
  return S_OK;
}

CFrameTime CWZfFileReader::GetCurrentPosition() {
  CAutoLock lock(m_thread.Lock());
  const WzfFrameCache cache = m_thread.Cache();
  if (cache.firstSeconds == 0) return CFrameTime(0, 0);
  CFrameTime value(cache.firstSeconds, cache.firstMilliseconds);
  const LONG state = m_playState;
  if (state != kWzfPlaying && state != kWzfPaused) return value;
  const CFrameTime rangeStart = m_thread.GetRangeStartTime();
  const CFrameTime rangeEnd = m_thread.GetRangeEndTime();
  if (cache.nextSeconds != 0) {
    if (m_direction == 2) {
      if (value < rangeStart) value = rangeStart;
    } else if (value > rangeEnd) {
      value = rangeEnd;
    }
  } else if (m_thread.GetFileTimes(nullptr, nullptr)) {
    if (value < rangeStart) {
      value = rangeStart;
    } else if (value > rangeEnd) {
      value = rangeEnd;
    }
  }
  return value;
}

STDMETHODIMP CWZfFileReader::get_CurrentTime(char* text) {
  if (text == nullptr) return E_POINTER;
  CAutoLock lock(&m_csFilter);
  const CFrameTime position = GetCurrentPosition();
  char shown[kWzfTextBytes] = {};
  std::snprintf(shown, sizeof shown, "%s:%03d", static_cast<LPCSTR>(FormatSeconds(position.Seconds())),
                static_cast<int>(position.Milliseconds()));
  CopyText(text, kWzfTextBytes, shown);
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_RangeStart(char* text) {
  if (text == nullptr) return E_POINTER;
  CopyText(text, kWzfTextBytes, m_thread.GetRangeStartTime().Format());
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_RangeEnd(char* text) {
  if (text == nullptr) return E_POINTER;
  CopyText(text, kWzfTextBytes, m_thread.GetRangeEndTime().Format());
  return S_OK;
}
