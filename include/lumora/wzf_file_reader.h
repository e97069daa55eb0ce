// The WZF file reader's interface: open a QMX recorder's WZF recording, play it forward or in
// reverse at 1 to 200 times normal speed, pause, step one picture group at a time, jump to a
// time, narrow the playable range, and read back times and states. Progress reaches the host
// as WM_WZF_NOTIFY messages posted to the window given with put_NotifyWindow.
#pragma once

#include <objbase.h>

// {CB89CB80-75B1-4F8B-8947-EF426A0B03C1}
DEFINE_GUID(IID_IWZfFileReader, 0xcb89cb80, 0x75b1, 0x4f8b, 0x89, 0x47, 0xef, 0x42, 0x6a, 0x0b, 0x03, 0xc1);

// Posted notices: wParam is the code, lParam 0 or the argument of PostNotice107/108.
#define WM_WZF_NOTIFY 0x0401  // WM_USER + 1
enum WzfNoticeCode {
  kWzfNoticeRangeStartReached = 23,  // reverse play ran out at the range's first picture
  kWzfNoticeRangeEndReached = 24,    // forward play ran out at the range's last picture
};

// Play states (get_PlayState).
enum WzfPlayState { kWzfClosed = -1, kWzfStopped = 0, kWzfPlaying = 3, kWzfPaused = 4 };

// Texts are byte strings. Out-texts receive at most kWzfTextBytes bytes, terminator included;
// time texts in are the 23 characters "YYYY/MM/DD hh:mm:ss:mmm". Every method answers S_OK
// unless a failure is named.
constexpr size_t kWzfTextBytes = 256;

DECLARE_INTERFACE_(IWZfFileReader, IUnknown) {
  // Opens a file (a name of at most 255 characters) while stopped or closed and waits paused
  // at its start (noJump 0: at the range start). E_FAIL while playing or when the file cannot
  // be read as a recording; S_OK without effect while paused (the open file stays).
  STDMETHOD(OpenFile)(char* name, LONG noJump) PURE;
  STDMETHOD(get_FileName)(char* name) PURE;
  // "%Y/%m/%d %H:%M:%S" of the first picture of the frame built last, with the daylight-saving
  // hour; empty before any frame.
  STDMETHOD(get_StartTime)(char* text) PURE;
  STDMETHOD(get_StartDaylightSaving)(LONG* flag) PURE;
  STDMETHOD(get_StartOffsetMinutes)(LONG* minutes) PURE;
  STDMETHOD(get_ReaderType)(LONG* type) PURE;  // 2
  STDMETHOD(get_PlaySpeed)(double* speed) PURE;
  // 1.0 to 200.0, else E_FAIL.
  STDMETHOD(put_PlaySpeed)(double speed) PURE;
  // The picture after the start time's picture in the play direction, as get_StartTime.
  STDMETHOD(get_EndTime)(char* text) PURE;
  STDMETHOD(get_EndOffsetMinutes)(LONG* minutes) PURE;
  STDMETHOD(get_EndDaylightSaving)(LONG* flag) PURE;
  // "%Y/%m/%d %H:%M:%S:mmm" of the position, inside the range while playing or paused, with no
  // daylight-saving hour; time zero before any frame.
  STDMETHOD(get_CurrentTime)(char* text) PURE;
  // A time text that does not read is ignored; noJump 0 then waits paused at the range start.
  STDMETHOD(put_RangeStart)(char* text, LONG noJump) PURE;
  STDMETHOD(get_RangeStart)(char* text) PURE;
  STDMETHOD(put_RangeEnd)(char* text, LONG noJump) PURE;
  STDMETHOD(get_RangeEnd)(char* text) PURE;
  STDMETHOD(get_PlayDirection)(LONG* direction) PURE;  // 1 forward, 2 reverse
  // 0 or 1 forward, 2 reverse, else E_FAIL.
  STDMETHOD(put_PlayDirection)(LONG direction) PURE;
  STDMETHOD(get_ReservedValue)(LONG* value) PURE;  // 0
  STDMETHOD(get_PlayState)(LONG* state) PURE;      // WzfPlayState
  STDMETHOD(put_ReservedValue)(LONG value) PURE;   // no effect
  STDMETHOD(get_ReservedText)(char* text) PURE;    // empty
  // 0 or 1, kept and reported; above 1 E_FAIL.
  STDMETHOD(put_ReadMode)(LONG mode) PURE;
  STDMETHOD(get_ReadMode)(LONG* mode) PURE;
  // E_FAIL for a null window.
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  // Positions on a frame of the file's frame table; S_OK whether or not the index was taken.
  STDMETHOD(put_FramePosition)(LONG frame) PURE;
  STDMETHOD(get_PictureRate)(LONG* rate) PURE;  // pictures per second x 1,000,000
  // E_FAIL for a text that does not read, while closed, or when the jump fails.
  STDMETHOD(Jump)(char* text) PURE;
  STDMETHOD(Pause)() PURE;
  // A step is made pending; ExecuteStep builds it.
  STDMETHOD(StepForward)() PURE;
  STDMETHOD(StepBackward)() PURE;
  // E_FAIL while playing.
  STDMETHOD(Play)() PURE;
  STDMETHOD(Stop)() PURE;
  STDMETHOD(CloseFile)() PURE;
  STDMETHOD(FlushQueue)() PURE;
  // Builds the pending step's frame and waits (at most 5 s, while the output streams) until it
  // went out; S_FALSE when no frame could be built.
  STDMETHOD(ExecuteStep)() PURE;
  STDMETHOD(ShowCurrentFrame)() PURE;
  STDMETHOD(PostNotice22)() PURE;
  STDMETHOD(PostNotice24)() PURE;
  STDMETHOD(PostNotice23)() PURE;
  STDMETHOD(PostNotice26)() PURE;
  STDMETHOD(PostNotice27)() PURE;
  STDMETHOD(PostNotice107)(LONG argument) PURE;
  STDMETHOD(PostNotice108)(LONG argument) PURE;
  STDMETHOD(PostNotice109)() PURE;
};
