/*
 * Sets up and tears down the reader, hands out its COM interfaces, and serves the notices and the
 * getters that need little more than a stored field. The constructor makes the step event and the
 * frame queue first and gives both to the output pin, while the reading thread reaches the same
 * queue through FrameQueue(). Notices from host calls and from the reading thread end in Post(),
 * which sends them to the window set with put_NotifyWindow.
 */
#include "qmx/wzf_reader/wzf_file_reader.h"

#include <mmsystem.h>

#include <new>

#include "common/locked_settings.h"
#include "common/property_pages.h"
#include "common/text_copy.h"
#include "lumora/class_ids.h"
#include "module/class_factories.h"

CUnknown* CALLBACK CreateWzfFileReaderQx(LPUNKNOWN outer, HRESULT* phr) { return CWZfFileReader::CreateInstance(outer, phr); }

CUnknown* CALLBACK CWZfFileReader::CreateInstance(LPUNKNOWN outer, HRESULT* phr) {
  return CreateFilter<CWZfFileReader>(outer, phr, [](LPUNKNOWN o, HRESULT* h) { return new (std::nothrow) CWZfFileReader(o, h); });
}

CWZfFileReader::CWZfFileReader(LPUNKNOWN outer, HRESULT* phr)
    : CWZfReaderSourcePart(NAME("WZF File Reader QX"), outer, CLSID_WzfFileReaderQx, phr), m_thread(this) {
  CAutoLock lock(pStateLock());
  // The result is kept because timeEndPeriod has to match a timeBeginPeriod that succeeded; the
  // destructor looks at it.
  m_timerPeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
  // Auto-reset and unsignalled at first: one SetEvent from the pin releases one waiting step.
  m_hStepEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_pQueue = new (std::nothrow) CQueueManage();
  if (m_pQueue != nullptr && m_hStepEvent != nullptr) {
    m_pPin = new (std::nothrow) CWZfFileReaderOutPin(phr, this, m_pQueue, &m_thread, m_hStepEvent);
  }
  if (m_pPin == nullptr) *phr = E_OUTOFMEMORY;
}

CWZfFileReader::~CWZfFileReader() {
  ReaderStop();
  m_thread.CloseFile();
  m_fileName.clear();
  m_playState = kWzfClosed;
  m_thread.Stop();
  m_thread.Exit();
  // The pin holds plain pointers to the queue, the thread and the event, so it goes before the
  // queue is deleted and the event closed.
  delete m_pPin;
  if (m_pQueue != nullptr) m_pQueue->RemoveAll();
  delete m_pQueue;
  if (m_hStepEvent != nullptr) CloseHandle(m_hStepEvent);
  if (m_timerPeriod) timeEndPeriod(1);
}

STDMETHODIMP CWZfFileReader::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
  CheckPointer(ppv, E_POINTER);
  if (riid == IID_IWZfFileReader) return GetInterface(static_cast<IWZfFileReader*>(this), ppv);
  if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
  return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CWZfFileReader::GetPages(CAUUID* pages) { return NameOnePropertyPage(pages, CLSID_WzfFileReaderPropertyPage); }

// The graph's stop ends the reader's play first.
HRESULT CWZfFileReader::FilterStop() {
  // Leaves a playing or paused reader stopped with its queue flushed, so the next Play() takes the
  // stopped branch and seeks to time zero instead of going on from here.
  ReaderStop();
  return CSource::Stop();
}

void CWZfFileReader::Post(WPARAM code, LPARAM argument) {
  // Loaded once, so the test and the post use the same handle even if another thread sets a new
  // window in between.
  const HWND window = m_notifyWindow.load();
  if (window != nullptr && IsWindow(window)) PostMessageA(window, WM_WZF_NOTIFY, code, argument);
}

STDMETHODIMP CWZfFileReader::put_NotifyWindow(HWND window) {
  if (window == nullptr) return E_FAIL;
  m_notifyWindow = window;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::PostNotice22() { return Post(22, 0), S_OK; }
STDMETHODIMP CWZfFileReader::PostNotice24() { return Post(kWzfNoticeRangeEndReached, 0), S_OK; }
STDMETHODIMP CWZfFileReader::PostNotice23() { return Post(kWzfNoticeRangeStartReached, 0), S_OK; }
STDMETHODIMP CWZfFileReader::PostNotice107(LONG argument) { return Post(107, argument), S_OK; }
STDMETHODIMP CWZfFileReader::PostNotice108(LONG argument) { return Post(108, argument), S_OK; }
STDMETHODIMP CWZfFileReader::PostNotice109() { return Post(109, 0), S_OK; }

STDMETHODIMP CWZfFileReader::PostNotice26() {
  CAutoLock lock(&m_csFilter);
  Post(26, 0);
  return S_OK;
}

STDMETHODIMP CWZfFileReader::PostNotice27() {
  CAutoLock lock(&m_csFilter);
  Post(27, 0);
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_FileName(char* name) {
  if (name == nullptr) return E_POINTER;
  CopyText(name, kWzfTextBytes, m_fileName.c_str());
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_ReaderType(LONG* type) {
  if (type == nullptr) return E_POINTER;
  *type = 2;
  return S_OK;
}

// The magnitude only, 1 to 200: reverse play at 4 times normal speed reads 4.0 here and 2 from
// get_PlayDirection.
STDMETHODIMP CWZfFileReader::get_PlaySpeed(double* speed) {
  if (speed == nullptr) return E_POINTER;
  *speed = m_speed;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_PlayDirection(LONG* direction) { return GetLockedNumber(m_csFilter, m_direction, direction); }

STDMETHODIMP CWZfFileReader::get_ReservedValue(LONG* value) {
  if (value == nullptr) return E_POINTER;
  *value = m_thread.ReservedValue();
  return S_OK;
}

STDMETHODIMP CWZfFileReader::put_ReservedValue(LONG) { return S_OK; }

STDMETHODIMP CWZfFileReader::get_ReservedText(char* text) {
  if (text == nullptr) return E_POINTER;
  CAutoLock lock(&m_csFilter);
  text[0] = '\0';
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_PlayState(LONG* state) {
  if (state == nullptr) return E_POINTER;
  *state = m_playState;
  return S_OK;
}

STDMETHODIMP CWZfFileReader::get_ReadMode(LONG* mode) { return GetLockedNumber(m_csFilter, m_readMode, mode); }

STDMETHODIMP CWZfFileReader::put_FramePosition(LONG frame) {
  m_thread.SetFrame(frame);
  return S_OK;
}

STDMETHODIMP CWZfFileReader::FlushQueue() {
  // Drops frames built but not yet delivered. ReaderPause() calls this after stopping the thread,
  // since a worker still building would fill the queue again.
  m_pQueue->RemoveAll();
  return S_OK;
}
