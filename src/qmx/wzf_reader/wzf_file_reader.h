// "WZF File Reader QX": a source filter that plays a QMX recorder's WZF recording into a graph
// as QMX frames, one per sample, for the QMX decoder. The host drives it through
// IWZfFileReader (or its property page): open, play forward or in reverse at 1 to 200 times
// normal speed, pause, single steps, jumps, a narrowed range. The reading thread builds the
// frames into the frame queue at the recording's pace; the output pin delivers them.
#pragma once

#include <streams.h>

#include <atomic>
#include <string>

#include "common/queue_manage.h"
#include "lumora/wzf_file_reader.h"
#include "qmx/wzf_reader/droplet_read_thread.h"
#include "qmx/wzf_reader/wzf_file_reader_pin.h"

// IWZfFileReader's Pause and Stop have the names and signatures of the graph's own (the filter
// state of IMediaFilter); each gets an overrider of its own through one of these two parts.
class CWZfReaderSourcePart : public CSource {
 public:
  using CSource::CSource;
  STDMETHODIMP Stop() final { return FilterStop(); }

 protected:
  virtual HRESULT FilterStop() = 0;
};

class CWZfReaderInterfacePart : public IWZfFileReader {
 public:
  STDMETHODIMP Pause() final { return ReaderPause(); }
  STDMETHODIMP Stop() final { return ReaderStop(); }

 protected:
  virtual HRESULT ReaderPause() = 0;
  virtual HRESULT ReaderStop() = 0;
  ~CWZfReaderInterfacePart() = default;
};

class CWZfFileReader : public CWZfReaderSourcePart,
                       public CWZfReaderInterfacePart,
                       public ISpecifyPropertyPages,
                       public IDropletReadOwner {
 public:
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT* phr);
  ~CWZfFileReader() override;

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IWZfFileReader
  STDMETHODIMP OpenFile(char* name, LONG noJump) override;
  STDMETHODIMP get_FileName(char* name) override;
  STDMETHODIMP get_StartTime(char* text) override;
  STDMETHODIMP get_StartDaylightSaving(LONG* flag) override;
  STDMETHODIMP get_StartOffsetMinutes(LONG* minutes) override;
  STDMETHODIMP get_ReaderType(LONG* type) override;
  STDMETHODIMP get_PlaySpeed(double* speed) override;
  STDMETHODIMP put_PlaySpeed(double speed) override;
  STDMETHODIMP get_EndTime(char* text) override;
  STDMETHODIMP get_EndOffsetMinutes(LONG* minutes) override;
  STDMETHODIMP get_EndDaylightSaving(LONG* flag) override;
  STDMETHODIMP get_CurrentTime(char* text) override;
  STDMETHODIMP put_RangeStart(char* text, LONG noJump) override;
  STDMETHODIMP get_RangeStart(char* text) override;
  STDMETHODIMP put_RangeEnd(char* text, LONG noJump) override;
  STDMETHODIMP get_RangeEnd(char* text) override;
  STDMETHODIMP get_PlayDirection(LONG* direction) override;
  STDMETHODIMP put_PlayDirection(LONG direction) override;
  STDMETHODIMP get_ReservedValue(LONG* value) override;
  STDMETHODIMP get_PlayState(LONG* state) override;
  STDMETHODIMP put_ReservedValue(LONG value) override;
  STDMETHODIMP get_ReservedText(char* text) override;
  STDMETHODIMP put_ReadMode(LONG mode) override;
  STDMETHODIMP get_ReadMode(LONG* mode) override;
  STDMETHODIMP put_NotifyWindow(HWND window) override;
  STDMETHODIMP put_FramePosition(LONG frame) override;
  STDMETHODIMP get_PictureRate(LONG* rate) override;
  STDMETHODIMP Jump(char* text) override;
  STDMETHODIMP StepForward() override;
  STDMETHODIMP StepBackward() override;
  STDMETHODIMP Play() override;
  STDMETHODIMP CloseFile() override;
  STDMETHODIMP FlushQueue() override;
  STDMETHODIMP ExecuteStep() override;
  STDMETHODIMP ShowCurrentFrame() override;
  STDMETHODIMP PostNotice22() override;
  STDMETHODIMP PostNotice24() override;
  STDMETHODIMP PostNotice23() override;
  STDMETHODIMP PostNotice26() override;
  STDMETHODIMP PostNotice27() override;
  STDMETHODIMP PostNotice107(LONG argument) override;
  STDMETHODIMP PostNotice108(LONG argument) override;
  STDMETHODIMP PostNotice109() override;

  // IDropletReadOwner
  CQueueManage* FrameQueue() override { return m_pQueue; }
  void PostReadNotice(WPARAM code) override { Post(code, 0); }

  // The reading thread, for tests that look at the position.
  CDropletReadThread* ReadingThread() { return &m_thread; }

  // A single step waits at most this long for its frame to leave the pin.
  static constexpr DWORD kStepWaitMs = 5000;

 protected:
  HRESULT FilterStop() override;
  HRESULT ReaderPause() override;
  HRESULT ReaderStop() override;

 private:
  CWZfFileReader(LPUNKNOWN outer, HRESULT* phr);

  // WM_USER + 1 with the code; skipped while no window is set or the window is gone.
  void Post(WPARAM code, LPARAM argument);
  // Positions the reader at `time` and leaves it paused there.
  HRESULT JumpToTime(const CFrameTime& time);
  void Resume();
  // The thread's signed speed: negative in reverse.
  double SignedSpeed() const { return m_direction == 2 ? -m_speed : m_speed; }
  // One single-step frame (speed argument +1 or -1) when a file is open and the worker rests.
  bool BuildStepFrame(double speedArgument);
  // Either picture time of the frame built last as text, or its daylight-saving flag.
  HRESULT CopyCachedTime(char* text, bool following, LONG* daylightFlag);
  // A forward (1) or backward (2) step made pending.
  HRESULT MakeStepPending(LONG step);
  // The time of the frame built last, inside the range while playing or paused; under the
  // filter lock.
  CFrameTime GetCurrentPosition();

  CCritSec m_csFilter;  // the times, Play and notices 26 and 27
  LONG m_direction = 1;
  LONG m_readMode = 0;
  double m_speed = 1.0;
  std::atomic<LONG> m_playState{kWzfStopped};
  LONG m_stepState = 0;
  std::string m_fileName;
  std::atomic<HWND> m_notifyWindow{nullptr};  // read by the reading thread for its notices
  CQueueManage* m_pQueue = nullptr;
  CDropletReadThread m_thread;
  CWZfFileReaderOutPin* m_pPin = nullptr;
  HANDLE m_hStepEvent = nullptr;
  bool m_timerPeriod = false;
};
