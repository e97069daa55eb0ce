#include "jpeg/adapters/raw_data/raw_data_receiver.h"

#include <wincrt.h>

#include <cstring>
#include <ctime>
#include <new>

#include "common/locked_settings.h"
#include "common/property_pages.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateRawDataReceiver(LPUNKNOWN outer, HRESULT* phr) { return CRawDataReceiver::CreateInstance(outer, phr); }

CUnknown* CALLBACK CRawDataReceiver::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CRawDataReceiver>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CRawDataReceiver(o, h); });
}

CRawDataReceiver::CRawDataReceiver(LPUNKNOWN outer, HRESULT* phr)
    : CSource(NAME("RawDataReceiver"), outer, CLSID_RawDataReceiver) {
  m_pFrames = new (std::nothrow) CQueueManage();
  if (m_pFrames != nullptr) m_pPin = new (std::nothrow) CRawDataSender(phr, this, m_pFrames);
  if (m_pPin == nullptr) *phr = E_OUTOFMEMORY;
}

CRawDataReceiver::~CRawDataReceiver() {
  delete m_pPin;
  if (m_pFrames != nullptr) m_pFrames->RemoveAll();
  delete m_pFrames;
}

STDMETHODIMP CRawDataReceiver::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IRawDataReceiver) return GetInterface(static_cast<IRawDataReceiver*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CRawDataReceiver::GetPages(CAUUID* pages) {
  return NameOnePropertyPage(pages, CLSID_RawDataReceiverPropertyPage);
}

// Frames that nobody drains are dropped once 30 wait, so a stopped graph cannot make the
// host's frames pile up.
STDMETHODIMP CRawDataReceiver::put_Data(BYTE* data, LONG size) {
  CAutoLock lock(&m_csData);
  if (data == nullptr || size < 9 || size >= static_cast<LONG>(kRawFrameMaxData)) {
    OutputDebugStringA("Parameta Error pData:0x%x  lDataSize:%d");
    return E_FAIL;
  }
  if (m_pFrames->NumOfData() >= kMaxQueuedFrames) m_pFrames->RemoveAll();
  BYTE* copy = new (std::nothrow) BYTE[size];
  if (copy == nullptr) return E_FAIL;
  std::memcpy(copy, data, static_cast<size_t>(size));
  try {
    m_pFrames->PutData(copy, static_cast<DWORD_PTR>(size), 0);
  } catch (const std::bad_alloc&) {  // the queue's node; the frame is dropped, not leaked
    delete[] copy;
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CRawDataReceiver::put_StreamMode(LONG mode) {
  if (mode != 0 && mode != 1 && mode != 3) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_streamMode = mode;
  return S_OK;
}

STDMETHODIMP CRawDataReceiver::get_StreamMode(LONG* mode) { return GetLockedNumber(m_csSettings, m_streamMode, mode, E_FAIL); }

STDMETHODIMP CRawDataReceiver::put_NotifyWindow(HWND window) {
  if (window == nullptr) return E_FAIL;
  CAutoLock lock(&m_csSettings);
  m_notifyWindow = window;
  return S_OK;
}

namespace {

LONG ZoneOffsetMinutes(const RawFrameInfo& info) {
  const LONG minutes = info.zoneHours * 60 + info.zoneMinutes;
  if (info.zoneSign == 0) return minutes;
  return info.zoneSign == 1 ? -minutes : 0;
}

}  // namespace

RawFrameInfo CRawDataReceiver::FrameInfo() {
  CAutoLock lock(&m_csSettings);
  return m_frameInfo;
}

// The frame's local time in its own zone; the caller's buffer gets at most 20 bytes.
STDMETHODIMP CRawDataReceiver::get_FrameTime(char* text) {
  if (text == nullptr) return E_FAIL;
  const RawFrameInfo info = FrameInfo();
  text[0] = '\0';
  if (info.time == 0) return S_OK;
  const __time64_t local = static_cast<__time64_t>(info.time) + static_cast<__time64_t>(ZoneOffsetMinutes(info)) * 60;
  struct tm broken {};
  char formatted[64] = {};
  if (_gmtime64_s(&broken, &local) == 0) std::strftime(formatted, sizeof(formatted), "%Y/%m/%d %H:%M:%S", &broken);
  const size_t length = strnlen(formatted, kFrameTimeBytes - 1);
  std::memcpy(text, formatted, length);
  text[length] = '\0';
  return S_OK;
}

STDMETHODIMP CRawDataReceiver::get_TimeZoneOffset(LONG* minutes) {
  if (minutes == nullptr) return E_FAIL;
  *minutes = ZoneOffsetMinutes(FrameInfo());
  return S_OK;
}

STDMETHODIMP CRawDataReceiver::get_SummerTime(LONG* summerTime) {
  if (summerTime == nullptr) return E_FAIL;
  *summerTime = FrameInfo().summerTime != 0 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CRawDataReceiver::get_FrameHundredths(LONG* hundredths) {
  if (hundredths == nullptr) return E_FAIL;
  *hundredths = FrameInfo().hundredths;
  return S_OK;
}

STDMETHODIMP CRawDataReceiver::put_InfoDelay(LONG frames) { return PutLockedInRange(m_csSettings, m_infoDelay, frames, 0, 2); }

STDMETHODIMP CRawDataReceiver::get_InfoDelay(LONG* frames) { return GetLockedNumber(m_csSettings, m_infoDelay, frames, E_FAIL); }

// WM_APP + 1 with the code and 1; without a window there is nobody to tell.
void CRawDataReceiver::Notify(WPARAM code) {
  if (m_notifyWindow != nullptr) PostMessageA(m_notifyWindow, WM_RAWDATA_NOTIFY, code, 1);
}

RawFrameParse CRawDataReceiver::CheckFrame(const BYTE* frame, DWORD size, BOOL* delayArmed, RawFrameInfoDelay* delay) {
  CAutoLock lock(&m_csSettings);
  RawFrameParse parse = ParseRawFrame(frame, size, m_streamMode);
  for (WPARAM code : parse.notices) Notify(code);
  if (!parse.accepted) {
    if (parse.refusal != nullptr) OutputDebugStringA(parse.refusal);
    return parse;
  }
  if (parse.streamKindFour) *delayArmed = TRUE;
  m_frameInfo = delay->Next(parse.info, *delayArmed, m_infoDelay);
  return parse;
}
