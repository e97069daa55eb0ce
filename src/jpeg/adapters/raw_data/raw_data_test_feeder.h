// The raw data page's test feeder: a thread that cuts the H.264 elementary stream of
// "D:\RawData\READ\RawData.dat" at its access-unit delimiters and hands each access unit to
// the receiver as a RawFrame, about 30 a second, with a fixed tag list.
#pragma once

#include <windows.h>

#include "lumora/raw_data_receiver.h"

class CRawDataTestFeeder {
 public:
  static constexpr const char* kTestFile = "D:\\RawData\\READ\\RawData.dat";
  static constexpr DWORD kMaxFileBytes = 3000000;
  static constexpr DWORD kHeaderBytes = 44;
  static constexpr DWORD kFramePause = 33;  // milliseconds between frames

  CRawDataTestFeeder() = default;
  ~CRawDataTestFeeder() { Stop(); }
  CRawDataTestFeeder(const CRawDataTestFeeder&) = delete;
  CRawDataTestFeeder& operator=(const CRawDataTestFeeder&) = delete;

  // Starts feeding `receiver` (which the thread holds a reference on) from the test file.
  // A feeder that is still running is stopped first.
  BOOL Start(IRawDataReceiver* receiver);
  // Asks the thread to end, waits for it and closes its handle.
  void Stop();
  // Closes the handle of a thread that has ended by itself; a running one is left alone.
  void CloseIfFinished();
  BOOL HasThread() const { return m_hThread != nullptr; }

  // One pass over `data`: the RawFrames the thread would send, for a caller's own loop.
  // Stops early when `stop` is signalled. Returns the number of frames handed over.
  static DWORD FeedStream(IRawDataReceiver* receiver, const BYTE* data, DWORD size, HANDLE stop);

 private:
  static DWORD WINAPI ThreadProc(LPVOID parameter);
  void Feed();

  HANDLE m_hThread = nullptr;
  HANDLE m_hStop = nullptr;  // manual-reset: set to make the thread end
  IRawDataReceiver* m_pReceiver = nullptr;
};
