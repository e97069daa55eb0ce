#include "jpeg/adapters/raw_data/raw_data_test_feeder.h"

#include <wincrt.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

void PutBig32(BYTE* p, DWORD value) {
  p[0] = static_cast<BYTE>(value >> 24);
  p[1] = static_cast<BYTE>(value >> 16);
  p[2] = static_cast<BYTE>(value >> 8);
  p[3] = static_cast<BYTE>(value);
}

void PutBig16(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value >> 8);
  p[1] = static_cast<BYTE>(value);
}

void PutTag(BYTE* p, WORD type, WORD length) {
  PutBig16(p, type);
  PutBig16(p + 2, length);
}

// Header length 44; frame time 2009 west of UTC by 2:57 without summer time; hundredths;
// stream kind 4; variant 3.
void BuildHeader(BYTE* header, WORD hundredths) {
  std::memset(header, 0, CRawDataTestFeeder::kHeaderBytes);
  PutBig32(header + 4, CRawDataTestFeeder::kHeaderBytes);
  PutTag(header + 8, 0x0011, 12);
  PutBig32(header + 12, 2009);
  header[16] = 1;
  header[17] = 2;
  header[18] = 57;
  header[19] = 0;
  PutTag(header + 20, 0x0012, 8);
  PutBig16(header + 24, hundredths);
  PutTag(header + 28, 0x1001, 8);
  PutBig16(header + 32, 4);
  PutTag(header + 36, 0x1002, 8);
  PutBig16(header + 40, 3);
}

bool IsAccessUnitDelimiter(const BYTE* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 9; }

void TraceReceiverState(IRawDataReceiver* receiver, DWORD frame) {
  char time[32] = {};
  LONG zone = 0, summer = 0, hundredths = 0;
  receiver->get_FrameTime(time);
  receiver->get_TimeZoneOffset(&zone);
  receiver->get_SummerTime(&summer);
  receiver->get_FrameHundredths(&hundredths);
  char line[256];
  std::snprintf(line, sizeof(line), "RawData test feeder: frame %lu, time \"%s\", zone %ld, summer %ld, hundredths %ld\n",
                static_cast<unsigned long>(frame), time, static_cast<long>(zone), static_cast<long>(summer),
                static_cast<long>(hundredths));
  OutputDebugStringA(line);
}

// Up to kMaxFileBytes of the test file in a buffer of the size read; NULL when the file is
// missing or holds fewer than 4 bytes.
BYTE* ReadTestFile(DWORD* size) {
  FILE* file = nullptr;
  if (fopen_s(&file, CRawDataTestFeeder::kTestFile, "rb") != 0 || file == nullptr) return nullptr;
  BYTE* data = nullptr;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length >= 4 && std::fseek(file, 0, SEEK_SET) == 0) {
    const DWORD wanted = length > static_cast<long>(CRawDataTestFeeder::kMaxFileBytes) ? CRawDataTestFeeder::kMaxFileBytes
                                                                                         : static_cast<DWORD>(length);
    data = new (std::nothrow) BYTE[wanted];
    *size = data != nullptr ? static_cast<DWORD>(std::fread(data, 1, wanted, file)) : 0;
  }
  std::fclose(file);
  if (data != nullptr && *size < 4) {
    delete[] data;
    data = nullptr;
  }
  return data;
}

}  // namespace

// The bytes before each delimiter (from the previous cut) form one frame; the scan starts at
// the fourth byte so that a delimiter opening the file stays in the first frame, and what
// follows the last delimiter is not sent.
DWORD CRawDataTestFeeder::FeedStream(IRawDataReceiver* receiver, const BYTE* data, DWORD size, HANDLE stop) {
  BYTE* frame = new (std::nothrow) BYTE[kHeaderBytes + size];
  if (frame == nullptr) return 0;
  WORD hundredths = 1;
  DWORD sent = 0;
  DWORD cut = 0;
  for (DWORD at = 3; at + 4 <= size; ++at) {
    if (!IsAccessUnitDelimiter(data + at)) continue;
    const DWORD length = at - cut;
    BuildHeader(frame, hundredths);
    PutBig32(frame, length + kHeaderBytes);
    std::memcpy(frame + kHeaderBytes, data + cut, length);
    receiver->put_Data(frame, static_cast<LONG>(length + kHeaderBytes));
    ++sent;
    cut = at;
    if (WaitForSingleObject(stop, kFramePause) == WAIT_OBJECT_0) break;
    TraceReceiverState(receiver, sent);
    hundredths = static_cast<WORD>((hundredths & 0xFF00) | ((hundredths + 1) & 0x00FF));
  }
  delete[] frame;
  return sent;
}

void CRawDataTestFeeder::Feed() {
  DWORD size = 0;
  BYTE* data = ReadTestFile(&size);
  if (data == nullptr) return;
  FeedStream(m_pReceiver, data, size, m_hStop);
  delete[] data;
}

DWORD WINAPI CRawDataTestFeeder::ThreadProc(LPVOID parameter) {
  static_cast<CRawDataTestFeeder*>(parameter)->Feed();
  return 0;
}

BOOL CRawDataTestFeeder::Start(IRawDataReceiver* receiver) {
  Stop();
  if (receiver == nullptr) return FALSE;
  m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (m_hStop == nullptr) return FALSE;
  m_pReceiver = receiver;
  m_pReceiver->AddRef();
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  if (m_hThread == nullptr) Stop();
  return m_hThread != nullptr;
}

void CRawDataTestFeeder::Stop() {
  if (m_hThread != nullptr) {
    SetEvent(m_hStop);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_hStop != nullptr) CloseHandle(m_hStop);
  m_hStop = nullptr;
  if (m_pReceiver != nullptr) m_pReceiver->Release();
  m_pReceiver = nullptr;
}

void CRawDataTestFeeder::CloseIfFinished() {
  if (m_hThread != nullptr && WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0) Stop();
}
