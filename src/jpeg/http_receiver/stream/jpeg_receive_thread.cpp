// The receive thread's loop and its idle, connect, read, analyse and close states.
#include "jpeg/http_receiver/stream/jpeg_receive_thread.h"

#include <cstring>
#include <new>

#include "jpeg/http_receiver/stream/marker_picture.h"
#include "lumora/jpeg_http_receiver.h"

namespace {

constexpr DWORD kSecureDefaultReadBytes = 49152;

// The bytes behind the last picture move to the buffer's start before the next read when they
// are this few, or when less than kLowRoomBytes of room is left behind them.
constexpr DWORD kCheapMoveBytes = 16384;
constexpr DWORD kLowRoomBytes = 1048576;

// The client errors after which a connection is not tried again: the device answered, and
// said no.
BOOL IsFinalConnectError(LONG error) {
  return error == kHttpErrorNotFound || error == kHttpErrorUnauthorized || error == kHttpErrorStatus || error == 2011;
}

}  // namespace

DWORD WINAPI ReceiveThreadProc(LPVOID parameter) {
  auto* state = static_cast<JpegReceiverState*>(parameter);
  CJpegReceiveThread* thread = new (std::nothrow) CJpegReceiveThread(*state);
  if (thread == nullptr || !thread->BuffersMade()) {
    delete thread;
    state->threadState = kThreadEnded;  // the pin then streams nothing
    return 0;
  }
  const DWORD result = thread->Run();
  delete thread;
  return result;
}

CJpegReceiveThread::CJpegReceiveThread(JpegReceiverState& state) : m_state(state) {
  m_state.threadState = kThreadIdle;
  m_buffer = new (std::nothrow) BYTE[kBufferBytes];
  m_analyzer = new (std::nothrow) CJpegStreamAnalyze();
  if (m_analyzer == nullptr) {
    delete[] m_buffer;
    m_buffer = nullptr;
  } else {
    m_analyzer->SetOwner(this);
  }
}

CJpegReceiveThread::~CJpegReceiveThread() {
  delete[] m_buffer;
  delete m_analyzer;
}

LONG CJpegReceiveThread::AnalyzerStreamMode() { return m_state.streamMode; }
IExtDataSink* CJpegReceiveThread::AnalyzerTagSink() { return m_state.tagSink; }
void CJpegReceiveThread::AnalyzerSetCodecFlag(LONG flag) { m_state.codecWord = flag; }

void CJpegReceiveThread::AnalyzerSetCurrentHeader(const JpegFrameHeader& header) {
  CAutoLock guard(&m_state.lastPictureLock);
  m_state.liveRecord = header;
}

JpegFrameHeader CJpegReceiveThread::CurrentHeader() const {
  CAutoLock guard(&m_state.lastPictureLock);
  return m_state.liveRecord;
}

void CJpegReceiveThread::SetShownRecord(const JpegFrameHeader& header) {
  CAutoLock guard(&m_state.lastPictureLock);
  m_state.shownRecord = header;
}

LONGLONG CJpegReceiveThread::PictureTimeMs(const JpegFrameHeader& header) const {
  return static_cast<LONGLONG>(header.seconds) * 1000 + static_cast<LONGLONG>(header.hundredths) * 10;
}

ISecureTransport* CJpegReceiveThread::SecureStream() const {
  ISecureTransport* secure = m_state.secureStream;
  return secure != nullptr && m_state.secureMode == 1 ? secure : nullptr;
}

DWORD CJpegReceiveThread::Run() {
  while (!m_ended) Turn();
  m_state.threadState = kThreadEnded;
  return 0;
}

void CJpegReceiveThread::Turn() {
  SetEvent(m_state.heartbeatEvent);
  // The turn's pause keeps the idle, connect and close turns from spinning. A stream that is
  // delivering blocks in its reads instead, and a pause per read would cap it at a few
  // hundred reads a second (about a hundred 1280x960 pictures).
  const LONG state = m_state.threadState;
  if (!m_streaming || state < kThreadRead || state > kThreadDeliver) Sleep(1);
  m_streaming = FALSE;
  // From here on, an abort of the stream client's request is remembered for this turn.
  m_state.streamClient->ClearAbort();
  // The exit event comes first, so that a set stop event cannot hide it.
  HANDLE events[2] = {m_state.exitEvent, m_state.stopEvent};
  const DWORD woke = WaitForMultipleObjects(2, events, FALSE, m_pause);
  m_pause = 0;
  if (woke == WAIT_OBJECT_0) {
    m_state.threadState = kThreadExitRequested;
  } else if (woke == WAIT_OBJECT_0 + 1) {
    if (state >= kThreadRead && state <= kThreadDeliver) {
      m_stopFlag = TRUE;
    } else {
      m_state.threadState = kThreadClose;
    }
  }
  switch (m_state.threadState) {
    case kThreadExitRequested:
      m_exitFlag = TRUE;
      m_state.threadState = kThreadClose;
      Close();
      break;
    case kThreadIdle: Idle(); break;
    case kThreadConnect: Connect(); break;
    case kThreadRead: Read(); break;
    case kThreadAnalyse: Analyse(); break;
    case kThreadDeliver: Deliver(); break;
    case kThreadClose: Close(); break;
    default: break;  // 1002 does nothing
  }
}

void CJpegReceiveThread::Idle() {
  HANDLE events[4] = {m_state.exitEvent, m_state.stopEvent, m_state.startEvent, m_state.pacingTimer};
  const DWORD woke = WaitForMultipleObjects(4, events, FALSE, 1000);
  if (woke == WAIT_OBJECT_0) {
    m_state.phase = 0;
    m_state.threadState = kThreadExitRequested;
  } else if (woke == WAIT_OBJECT_0 + 1) {
    m_state.threadState = kThreadClose;
  } else if (woke == WAIT_OBJECT_0 + 2) {
    const LONG phase = m_state.phase;
    switch (m_state.startKind) {
      case 1: m_state.phase = 1; break;
      case 2:
      case 3:
        m_state.phase = phase == 3 ? 4 : 1;
        m_state.endShown = 0;
        break;
      case 4: m_state.phase = phase == 2 ? 5 : 4; break;
      case 5: m_state.phase = 3; break;
      default: m_state.phase = 0; break;
    }
    m_lastSeconds = 0;
    m_lastHundredths = 0;
    m_savedKey = 0;
    m_state.threadState = kThreadConnect;
  } else if (woke == WAIT_OBJECT_0 + 3) {
    SetEvent(m_state.commandTickEvent);
    if (m_state.streamMode == kModeStepping && m_state.stepCount > 0) return;
    m_state.nextRequest = 0;
    m_state.threadState = kThreadConnect;
    if (m_state.phase == 2) m_state.phase = 6;
    if (m_state.endShown.exchange(0) != 0) m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpPlaybackContinues, 0);
  }
}

CString CJpegReceiveThread::StreamUrl() {
  CString base;
  CString session;
  {
    CAutoLock guard(&m_state.settingsLock);
    // Live view and playback read the live stream (the recorder serves the session's play
    // position on it); a one-shot request reads the command slot when one is set.
    const BOOL oneShot = m_state.streamMode == kModeOneShot && !m_state.settings.commandUrl.IsEmpty();
    base = oneShot ? m_state.settings.commandUrl : m_state.settings.liveStreamUrl;
    session = m_state.settings.sessionId;
  }
  if (base.IsEmpty() || session.IsEmpty()) return base;
  CString url = base;
  url.AppendFormat("%s%s%s", QuerySeparator(base), m_state.loginIdMode == 1 ? "SID=" : "UID=",
                   static_cast<LPCSTR>(EncodeQueryValue(session)));
  return url;
}

void CJpegReceiveThread::PrepareClient(const CString& url) {
  CHttpClientBase* client = m_state.streamClient;
  CAutoLock guard(&m_state.settingsLock);
  const JpegReceiverSettings& s = m_state.settings;
  client->m_url = url;
  client->m_proxyMode = static_cast<DWORD>(s.proxyMode);
  client->m_port = static_cast<DWORD>(s.httpPort);
  client->m_proxyHost = s.proxyAddress;
  client->m_proxyPort = static_cast<DWORD>(s.proxyPort);
  client->m_timeout = static_cast<DWORD>(s.timeout) * 1000;
  client->m_hostSuffix = s.hostSuffix;
  if (m_state.build.IsCamera()) {  // the camera's picture stream is authorized by Basic credentials
    client->m_userName = s.userName;
    client->m_password = s.password;
  }
}

BOOL CJpegReceiveThread::OpenSecureSession(ISecureTransport* secure, const CString& url) {
  CHttpClientBase* client = m_state.streamClient;
  char host[256];
  char path[256];
  if (!SplitRequestUrl(client, url, host, path)) return FALSE;
  LONG retryCount = 0;
  LONG retryInterval = 0;
  {
    CAutoLock guard(&m_state.settingsLock);
    retryCount = m_state.settings.retryCount;
    retryInterval = m_state.settings.retryInterval;
  }
  const BOOL ready =
      secure->Connect(host, static_cast<LONG>(client->m_port), static_cast<LONG>(client->m_proxyMode), 0, 0, 1) == 0 &&
      secure->SetProxy(client->m_proxyHost, static_cast<LONG>(client->m_proxyPort), 0, 1) == 0 &&
      secure->SetCredentials(client->m_userName, client->m_password, 1) == 0 &&
      secure->SetTimeouts(static_cast<LONG>(client->m_timeout), retryCount, retryInterval * 1000, 1) == 0 &&
      secure->SetOption(0) == 0;
  if (!ready) return FALSE;
  secure->Send(path, 1, 0);  // its answer is judged by the status query that follows
  return TRUE;
}

BOOL CJpegReceiveThread::ConnectSecurely(ISecureTransport* secure, const CString& url) {
  CHttpClientBase* client = m_state.streamClient;
  m_secureExchange = TRUE;
  if (!OpenSecureSession(secure, url)) return FALSE;
  DWORD status = 0;
  DWORD length = 0;
  if (secure->Query(nullptr, 0, &status, &length) != 0) return FALSE;
  if (status != 200 && status != 204) {
    client->m_lastError = status == 401 ? kHttpErrorUnauthorized : status == 404 ? kHttpErrorNotFound : kHttpErrorStatus;
    return FALSE;
  }
  const DWORD free = kBufferBytes - m_write;
  m_secureReadSize = length >= 1 ? length : (free < kSecureDefaultReadBytes ? free : kSecureDefaultReadBytes);
  return TRUE;
}

void CJpegReceiveThread::CloseExchange() {
  if (m_secureExchange) {
    ISecureTransport* secure = m_state.secureStream;
    if (secure != nullptr) secure->Close(1);
    m_secureExchange = FALSE;
    return;
  }
  if (m_state.streamClient->m_request != nullptr) CloseHttpSession(m_state.streamClient);
}

void CJpegReceiveThread::ConnectFailed() {
  CloseExchange();
  const LONG error = m_state.streamClient->m_lastError;
  if (m_state.streamMode == kModeOneShot) {
    m_state.commandResult = 1;  // the one-shot request failed
    m_state.receiveResult = kReceiveConnectFailed;
    m_state.threadState = kThreadClose;
    return;
  }
  if (!IsFinalConnectError(error)) {
    const LONG interval = m_state.SettingNumber(&JpegReceiverSettings::retryInterval);
    m_pause = static_cast<DWORD>(interval) * 1000;  // and try again, with no limit on the count
    return;
  }
  m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpConnectionFailed, 0);
  ResetEvent(m_state.startEvent);
  m_state.receiveResult = kReceiveConnectFailed;
  m_state.threadState = kThreadClose;
}

void CJpegReceiveThread::Connect() {
  m_connectionTick = timeGetTime();
  if (m_state.phase == 5 || m_state.phase == 6) {  // show the current picture again
    m_state.threadState = kThreadDeliver;
    return;
  }
  const CString url = StreamUrl();
  if (url.IsEmpty()) {
    m_state.threadState = kThreadIdle;
    return;
  }
  PrepareClient(url);
  m_answerOver = FALSE;
  BOOL connected = FALSE;
  BOOL handOverWaiting = FALSE;
  if (m_state.handOverKind != 0) {
    connected = FALSE;  // the other codec's receiver takes over this channel
  } else if (m_state.handOverQueue.NumOfData() > 0) {
    connected = TRUE;
    handOverWaiting = TRUE;
  } else if (ISecureTransport* secure = SecureStream()) {
    connected = ConnectSecurely(secure, url);
  } else {
    m_secureExchange = FALSE;
    connected = m_state.streamClient->SendHttpRequest();
  }
  SetEvent(m_state.attemptDoneEvent);
  if (!connected) {
    ConnectFailed();
    return;
  }
  m_state.connected = 1;
  m_state.receiveResult = kReceiveConnected;
  if (m_state.streamMode == kModeOneShot) m_state.commandResult = 0;
  if (handOverWaiting && !m_secureExchange && m_state.streamClient->m_request == nullptr) {
    const LONG interval = m_state.SettingNumber(&JpegReceiverSettings::retryInterval);
    Sleep(static_cast<DWORD>(interval));  // the retry interval's value taken as milliseconds
  }
  m_state.threadState = kThreadRead;
}

BOOL CJpegReceiveThread::ReadSize(DWORD* size) {
  const BOOL handOver = m_state.codecWord == 0 && m_state.handOverQueue.NumOfData() > 0;
  if (handOver || (!m_secureExchange && m_state.streamClient->m_request == nullptr)) {
    *size = static_cast<DWORD>(m_state.handOverChunk);
    return TRUE;
  }
  if (m_secureExchange) {
    ISecureTransport* secure = m_state.secureStream;
    DWORD status = 0;
    DWORD length = 0;
    if (secure == nullptr || secure->Query(nullptr, 0, &status, &length) != 0) return FALSE;
    *size = m_secureReadSize;
    return TRUE;
  }
  try {
    // What the connection has now (waiting until something arrives); nothing at all once the
    // device has ended the answer.
    *size = static_cast<DWORD>(m_state.streamClient->m_request->GetLength());
  } catch (CException* e) {
    e->Delete();
    m_state.receiveResult = kReceiveReadFailed;
    return FALSE;
  }
  if (*size == 0) m_answerOver = TRUE;
  return *size != 0;
}

BOOL CJpegReceiveThread::ReadPlain(DWORD limit, DWORD* got) {
  *got = 0;
  while (*got < limit) {
    const DWORD n = ReadHttpData(m_state.streamClient, m_buffer + m_write + *got, limit - *got);
    if (n == 0) break;
    *got += n;
  }
  return m_state.streamClient->m_lastError != kHttpErrorRead;
}

BOOL CJpegReceiveThread::ReadSecure(DWORD limit, DWORD* got) {
  ISecureTransport* secure = m_state.secureStream;
  *got = 0;
  while (secure != nullptr) {
    DWORD status = 0;
    DWORD count = 0;
    if (secure->Query(m_buffer + m_write, limit, &status, &count) != 0) {
      // A read that fails while the exchange stays sound: the device sends no more of the
      // answer (it ended it, or sent nothing within the time-out).
      DWORD length = 0;
      m_answerOver = secure->Query(nullptr, 0, &status, &length) == 0;
      return FALSE;
    }
    if (count > 0) {
      *got = count;
      return TRUE;
    }
    if (m_stopFlag) return TRUE;
    Sleep(1);
  }
  return FALSE;
}

BOOL CJpegReceiveThread::ReadHandOver() {
  BYTE* block = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR extra = 0;
  m_state.handOverQueue.GetData(&block, &size, &extra);
  if (block == nullptr) return FALSE;
  const DWORD take = size < kBufferBytes - m_write ? static_cast<DWORD>(size) : kBufferBytes - m_write;
  std::memcpy(m_buffer + m_write, block, take);
  delete[] block;
  m_write += take;
  m_roundBytes = take;
  if (RunAnalyzer(TRUE, TRUE) == 1) {  // a kept block: nothing more of it will come
    TakePictureBytes();
    m_state.threadState = kThreadDeliver;
  } else {
    m_state.threadState = kThreadRead;
  }
  return TRUE;
}

void CJpegReceiveThread::MakeRoom() {
  if (m_start == 0) return;
  const DWORD left = m_write - m_start;
  if (left > kCheapMoveBytes && kBufferBytes - m_write >= kLowRoomBytes) return;
  std::memmove(m_buffer, m_buffer + m_start, left);
  m_start = 0;
  m_write = left;
}

void CJpegReceiveThread::Read() {
  MakeRoom();
  if (m_buffer == nullptr || m_write >= kBufferBytes - 1) {
    m_errorFlag = TRUE;
    m_state.receiveResult = kReceiveBufferFault;
    m_state.threadState = kThreadClose;
    return;
  }
  DWORD size = 0;
  if (!ReadSize(&size)) {
    if (FinishAnswer()) return;
    m_errorFlag = TRUE;
    m_state.threadState = kThreadClose;
    return;
  }
  DWORD limit = m_state.streamMode == kModeLive ? (size < kBufferBytes - 1 ? size : kBufferBytes - 1)
                                               : (size < kBufferBytes ? size : kBufferBytes);
  if (limit > kBufferBytes - m_write) limit = kBufferBytes - m_write;
  if (m_state.codecWord == 0 && m_state.handOverQueue.NumOfData() > 0) {
    ReadHandOver();
    return;
  }
  DWORD got = 0;
  BOOL ok = FALSE;
  try {
    ok = m_secureExchange ? ReadSecure(limit, &got) : ReadPlain(limit, &got);
  } catch (...) {
    // A failed read shows the marker picture rather than a frozen last picture.
    m_start = m_write = 0;
    QueueMarkerPicture();
    m_state.threadState = kThreadClose;
    return;
  }
  if (!ok) {
    if (FinishAnswer()) return;
    m_errorFlag = TRUE;
    m_state.threadState = kThreadClose;
    return;
  }
  if (got == 0 && !m_secureExchange) m_answerOver = TRUE;  // the body ended without an error
  m_write += got;
  m_roundBytes = got;
  m_streaming = got != 0;
  Analyse();
}

// The analyser over the bytes not yet cut into pictures. A call that stopped inside a picture
// goes on where it stopped, unless `fresh` (new bytes start there). A playback picture may
// still grow until the device ends the answer, unless the bytes are `whole`.
int CJpegReceiveThread::RunAnalyzer(BOOL fresh, BOOL whole) {
  const BYTE* data = m_buffer + m_start;
  const DWORD length = m_write - m_start;
  m_analyzer->SetAnswerGoesOn(!whole && !m_answerOver);
  if (fresh) {
    m_analyzer->SetInput(data, length);
  } else {
    m_analyzer->ContinueInput(data, length);
  }
  return m_analyzer->AnalyzeHttpSession();
}

// The device ended its answer: a playback picture still open ends with the answer's last byte.
// FALSE when there is nothing to finish.
BOOL CJpegReceiveThread::FinishAnswer() {
  if (!m_answerOver || m_state.streamMode == kModeLive || m_write == m_start) return FALSE;
  m_roundBytes = 0;
  Analyse();
  return TRUE;
}

// The picture just found, and whatever came before it, are passed over.
void CJpegReceiveThread::TakePictureBytes() {
  const DWORD end = m_analyzer->Position();
  m_start = end < m_write - m_start ? m_start + end : m_write;
}

// Nothing is left behind the picture just found: a playback answer is over. A live picture
// that left before the boundary behind it arrived has nothing behind it yet, and its stream
// goes on.
BOOL CJpegReceiveThread::RoundEndsBehindPicture() const {
  if (m_write != m_start) return FALSE;
  return !(m_analyzer->EndedBeforeBoundary() && m_state.streamMode == kModeLive);
}

void CJpegReceiveThread::CheckHandOver(DWORD roundStart) {
  if (m_state.codecWord == 0 || m_state.handOverKind != 0) return;
  m_state.handOverKind = m_state.codecWord.load();
  const DWORD length = m_roundBytes;
  BYTE* block = new (std::nothrow) BYTE[length > 0 ? length : 1];
  if (block != nullptr) {
    if (length > 0 && roundStart + length <= kBufferBytes) std::memcpy(block, m_buffer + roundStart, length);
    m_state.handOverChunk = static_cast<LONG>(length);
    m_state.handOverQueue.PutData(block, length, 0);
  }
  if (m_state.channelMessageKind == 0) {
    m_state.Notify(WM_JPEGHTTP_CHANNEL, kJpegHttpOtherCodec, 0);
  } else {
    m_state.channelMessageSent = 1;
    m_state.Notify(WM_JPEGHTTP_CHANNEL, kJpegHttpOtherCodecFound, 1);
  }
}

void CJpegReceiveThread::Analyse() {
  const DWORD roundStart = m_write - m_roundBytes;
  const int found = RunAnalyzer(FALSE);
  if (found != 1) {
    if (m_analyzer->LastOutcome() == CJpegStreamAnalyze::Outcome::kDropped) {
      m_start = m_write = 0;  // nothing of this data is a picture: start afresh with the next bytes
    }
    if (m_state.streamMode != kModeLive) CheckHandOver(roundStart);
    if (m_roundBytes == 0) {
      m_state.receiveResult = kReceiveNoPicture;
      m_errorFlag = TRUE;
      m_state.threadState = kThreadClose;
    } else {
      m_state.threadState = kThreadRead;
    }
    return;
  }
  TakePictureBytes();
  m_state.threadState = kThreadDeliver;
  if (m_analyzer->EndMarker() == CJpegStreamAnalyze::kEndMarker) {
    m_state.Notify(WM_JPEGHTTP_NOTIFY, kJpegHttpEndMarker, 0);
  }
  CheckHandOver(roundStart);
}

void CJpegReceiveThread::Close() {
  m_stopFlag = FALSE;
  if (m_secureExchange || m_state.streamClient->m_request != nullptr) {
    CloseExchange();
  } else {
    Sleep(10);
  }
  m_start = m_write = 0;
  m_roundBytes = 0;
  m_answerOver = FALSE;
  m_analyzer->SetInput(nullptr, 0);  // the next connection's bytes start afresh
  m_state.threadState = kThreadIdle;
  if (m_errorFlag) {
    const LONG mode = m_state.streamMode;
    if (mode == kModeLive) {
      Sleep(30);  // the start event is still set: the live stream is connected again
    } else if (mode == kModeStepping || mode == kModeOneShot) {
      ResetEvent(m_state.startEvent);
      m_state.stepCount = 1;
      SetEvent(m_state.commandTickEvent);  // no pacing follows: the round's end is the tick
    } else {
      ResetEvent(m_state.startEvent);
      PaceNextRequest();
    }
  }
  m_errorFlag = FALSE;
  if (m_state.streamMode == kModeEnding) m_exitFlag = TRUE;
  SetEvent(m_state.cycleDoneEvent);
  if (m_exitFlag) m_ended = TRUE;
}
