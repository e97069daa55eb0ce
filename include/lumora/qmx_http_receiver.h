// IQmxHttpReceiver: the interface of "QMX HTTP Receiver QX", the source filter that logs in
// to a QMX recorder over HTTP and pulls its live and recorded QMX frames, one frame per
// request, for "QMX Decoder QX".
//
// Conventions: numbers are 32-bit. A setter answers S_OK, or E_FAIL and keeps the old value
// when it refuses one; a setter given a null text does nothing and answers S_OK. A getter given
// a null pointer writes nothing and answers S_OK, except get_DisplayRate and the model URL pair
// (E_FAIL). Texts are zero-terminated, at most 255 characters (the proxy server at most 63);
// a text getter writes at most 256 bytes (64 for the proxy server) into the caller's buffer.
// The host supplies every URL of the recorder's web interface; a command whose URL is not set
// sends nothing for it.
//
// Command results: S_OK; S_FALSE for a command the play state refuses or whose request was
// used up (its retries failed), the play state then unchanged; E_FAIL where noted.
#pragma once

#include <objbase.h>

// {EC9B1287-A905-46DD-8344-61F58B6839B9}
DEFINE_GUID(IID_IQmxHttpReceiver, 0xec9b1287, 0xa905, 0x46dd, 0x83, 0x44, 0x61, 0xf5, 0x8b, 0x68, 0x39, 0xb9);

// Play states (get_ThreadCommand tells the receive thread's last command instead).
enum QmxHttpPlayState : LONG {
  kQmxStateIdle = 0,
  kQmxStateLive = 1,
  kQmxStatePlaying = 2,
  kQmxStateStopped = 3,
  kQmxStatePaused = 4,
  kQmxStateStepping = 5,
  kQmxStateResumePending = 6,
};

// get_ThreadCommand: 0 none, 1 run, 2 stop, 5 pause, 6 step forward, 7 step backward.
enum QmxHttpThreadCommand : LONG {
  kQmxCommandNone = 0,
  kQmxCommandRun = 1,
  kQmxCommandStop = 2,
  kQmxCommandPause = 5,
  kQmxCommandStepForward = 6,
  kQmxCommandStepBackward = 7,
};

DECLARE_INTERFACE_(IQmxHttpReceiver, IUnknown) {
  // Login page (its key, on some models the UID), credential login scrambled under the key,
  // then the information request. E_FAIL when a login stage fails or the credential reply has
  // no UID; S_FALSE when only the information request failed.
  STDMETHOD(Login)() PURE;
  // Stops the stream, sends the logout request once (E_FAIL when it fails), clears the UID.
  STDMETHOD(Logout)() PURE;
  // 1 starts, 0 stops the keep-alive thread when the keep-alive URL is set; always S_OK.
  STDMETHOD(put_KeepAlive)(BOOL on) PURE;
  STDMETHOD(StartLive)() PURE;
  STDMETHOD(StopLive)() PURE;
  // Playback from "YYYY/MM/DD hh:mm:ss[:ff]" (recorder wall-clock time), or without a time
  // (null or empty); while playing, the direction and speed request of the settings. The two
  // fast requests answer E_FAIL when used up.
  STDMETHOD(Play)(char* time) PURE;
  STDMETHOD(StopPlay)() PURE;
  // Holds delivery; the recorder is not told.
  STDMETHOD(Pause)() PURE;
  // One frame: a queued frame when there is one, else one fetched from the recorder; the next
  // Resume delivers it and the filter stays paused.
  STDMETHOD(StepForward)() PURE;
  STDMETHOD(StepBackward)() PURE;
  // One picture's time forward, or the shown frame's pictures back, asked of the recorder.
  STDMETHOD(StepForwardByTime)() PURE;
  STDMETHOD(StepBackwardByTime)() PURE;
  STDMETHOD(Resume)() PURE;
  // Empty the frame queue; S_FALSE while live.
  STDMETHOD(FlushQueue)() PURE;
  STDMETHOD(DiscardQueue)() PURE;
  // The time the next request carries, "YYYY/MM/DD hh:mm:ss[:ff]"; E_FAIL when unreadable.
  STDMETHOD(put_PlayTime)(char* time) PURE;
  // The model request, the screen request (SCREEN=90 on the recorder model named in the
  // filter, else SCREEN=160) and the mask request with `mask`.
  STDMETHOD(SendScreenSetting)(char* mask) PURE;
  STDMETHOD(get_KeepAlive)(BOOL* on) PURE;
  STDMETHOD(get_ThreadCommand)(LONG* command) PURE;
  STDMETHOD(put_ReservedValue)(LONG value) PURE;
  // 0 neither, 1 forward (default), 2 reverse; a change empties the frame queue.
  STDMETHOD(put_PlayDirection)(LONG direction) PURE;
  STDMETHOD(get_PlayDirection)(LONG* direction) PURE;
  // 0 or 1, kept only.
  STDMETHOD(put_ReadMode)(LONG mode) PURE;
  STDMETHOD(get_ReadMode)(LONG* mode) PURE;
  // 1.0 to 200.0; kept as its integer part, 97 and above as 96.
  STDMETHOD(put_PlaySpeed)(double speed) PURE;
  STDMETHOD(get_PlaySpeed)(double* speed) PURE;
  // Any value, kept as 1 to 96; never refused.
  STDMETHOD(put_WaitFactor)(LONG factor) PURE;
  STDMETHOD(get_WaitFactor)(LONG* factor) PURE;
  // -1 (retry for ever) to 255, default 2.
  STDMETHOD(put_RetryCount)(LONG count) PURE;
  STDMETHOD(get_RetryCount)(LONG* count) PURE;
  // Seconds between retries, 0 to 600, default 30.
  STDMETHOD(put_RetryInterval)(LONG seconds) PURE;
  STDMETHOD(get_RetryInterval)(LONG* seconds) PURE;
  // HTTP port of every request, 0 to 65535, default 80; a port in a URL is not used.
  STDMETHOD(put_Port)(LONG port) PURE;
  STDMETHOD(get_Port)(LONG* port) PURE;
  // Connect and receive time-out in seconds, 0 and up, default 10.
  STDMETHOD(put_Timeout)(LONG seconds) PURE;
  STDMETHOD(get_Timeout)(LONG* seconds) PURE;
  // 0 the system's settings, 1 direct, 2 the proxy below.
  STDMETHOD(put_ProxyMode)(LONG mode) PURE;
  STDMETHOD(get_ProxyMode)(LONG* mode) PURE;
  STDMETHOD(put_ProxyServer)(char* host) PURE;
  STDMETHOD(get_ProxyServer)(char* host) PURE;
  STDMETHOD(put_ProxyPort)(LONG port) PURE;
  STDMETHOD(get_ProxyPort)(LONG* port) PURE;
  // The session identifier, set by Login, cleared by Logout.
  STDMETHOD(put_Uid)(char* uid) PURE;
  STDMETHOD(get_Uid)(char* uid) PURE;
  STDMETHOD(put_UserName)(char* name) PURE;
  STDMETHOD(get_UserName)(char* name) PURE;
  STDMETHOD(put_Password)(char* password) PURE;
  STDMETHOD(get_Password)(char* password) PURE;
  // The recorder's scrambling key, set by Login.
  STDMETHOD(put_Key)(char* key) PURE;
  STDMETHOD(get_Key)(char* key) PURE;
  STDMETHOD(put_LoginUrl)(char* url) PURE;
  STDMETHOD(get_LoginUrl)(char* url) PURE;
  STDMETHOD(put_AuthUrl)(char* url) PURE;
  STDMETHOD(get_AuthUrl)(char* url) PURE;
  STDMETHOD(put_LogoutUrl)(char* url) PURE;
  STDMETHOD(get_LogoutUrl)(char* url) PURE;
  STDMETHOD(put_ScreenUrl)(char* url) PURE;
  STDMETHOD(get_ScreenUrl)(char* url) PURE;
  STDMETHOD(put_LiveStartUrl)(char* url) PURE;
  STDMETHOD(get_LiveStartUrl)(char* url) PURE;
  // Where the frames come from while live.
  STDMETHOD(put_LiveStreamUrl)(char* url) PURE;
  STDMETHOD(get_LiveStreamUrl)(char* url) PURE;
  STDMETHOD(put_LiveStopUrl)(char* url) PURE;
  STDMETHOD(get_LiveStopUrl)(char* url) PURE;
  STDMETHOD(put_PlayFromTimeUrl)(char* url) PURE;
  STDMETHOD(get_PlayFromTimeUrl)(char* url) PURE;
  STDMETHOD(put_PlayUrl)(char* url) PURE;
  STDMETHOD(get_PlayUrl)(char* url) PURE;
  STDMETHOD(put_ForwardUrl)(char* url) PURE;
  STDMETHOD(get_ForwardUrl)(char* url) PURE;
  STDMETHOD(put_ReverseUrl)(char* url) PURE;
  STDMETHOD(get_ReverseUrl)(char* url) PURE;
  // Where the frames come from when not live.
  STDMETHOD(put_PlayStreamUrl)(char* url) PURE;
  STDMETHOD(get_PlayStreamUrl)(char* url) PURE;
  STDMETHOD(put_PlayStopUrl)(char* url) PURE;
  STDMETHOD(get_PlayStopUrl)(char* url) PURE;
  // Forward and reverse at a speed other than 1; the URL carries what the recorder needs.
  STDMETHOD(put_FastForwardUrl)(char* url) PURE;
  STDMETHOD(get_FastForwardUrl)(char* url) PURE;
  STDMETHOD(put_FastReverseUrl)(char* url) PURE;
  STDMETHOD(get_FastReverseUrl)(char* url) PURE;
  STDMETHOD(put_StepBackwardUrl)(char* url) PURE;
  STDMETHOD(get_StepBackwardUrl)(char* url) PURE;
  STDMETHOD(put_StepForwardUrl)(char* url) PURE;
  STDMETHOD(get_StepForwardUrl)(char* url) PURE;
  STDMETHOD(put_StepBackwardByTimeUrl)(char* url) PURE;
  STDMETHOD(get_StepBackwardByTimeUrl)(char* url) PURE;
  STDMETHOD(put_StepForwardByTimeUrl)(char* url) PURE;
  STDMETHOD(get_StepForwardByTimeUrl)(char* url) PURE;
  STDMETHOD(put_InfoUrl)(char* url) PURE;
  STDMETHOD(get_InfoUrl)(char* url) PURE;
  // The value of one NAME=VALUE line of the information (at most 256 bytes written); a name
  // not there leaves `value` as it was.
  STDMETHOD(get_QmxInfo)(char* name, char* value) PURE;
  STDMETHOD(put_StatusUrl)(char* url) PURE;
  STDMETHOD(get_StatusUrl)(char* url) PURE;
  // The recorder's PLAY_MODE (-1 when it gives none; 5 while a pause or step is the thread's
  // command) and PLAY_SPEED (left as it was when it gives none). Writes nothing without a UID
  // or status URL; E_FAIL when the request fails, E_POINTER for a null pointer.
  STDMETHOD(GetPlayStatus)(LONG* mode, LONG* speed) PURE;
  STDMETHOD(put_MaskUrl)(char* url) PURE;
  STDMETHOD(get_MaskUrl)(char* url) PURE;
  STDMETHOD(put_KeepAliveUrl)(char* url) PURE;
  STDMETHOD(get_KeepAliveUrl)(char* url) PURE;
  // Seconds between keep-alive requests, 1 to 600, default 30 (taken when the thread starts).
  STDMETHOD(put_KeepAliveInterval)(LONG seconds) PURE;
  STDMETHOD(get_KeepAliveInterval)(LONG* seconds) PURE;
  // The frame information: the header of the frame last delivered (the received getters: of
  // the frame last received). Picture times are the recorder's wall clock.
  // The frame's text (a buffer of 33 bytes).
  STDMETHOD(get_FrameText)(char* text) PURE;
  STDMETHOD(get_FrameNumber)(ULONGLONG* number) PURE;
  STDMETHOD(get_FrameReserved1)(LONG* value) PURE;
  // 1 a JPEG picture, 2 a coded picture group.
  STDMETHOD(get_FrameCoding)(LONG* coding) PURE;
  STDMETHOD(get_FrameLength)(DWORD* length) PURE;
  // The four bytes after the first picture's time, as one big-endian number.
  STDMETHOD(get_PictureWord)(DWORD* word) PURE;
  // Pictures per second x 1,000,000; 0 when the frame gives none.
  STDMETHOD(get_FrameRate)(DWORD* rate) PURE;
  STDMETHOD(get_PictureUnit)(LONG* unit) PURE;
  // 1 when the frame carries no play mode, else 2.
  STDMETHOD(get_FrameModeClass)(LONG* modeClass) PURE;
  STDMETHOD(get_SkipFactor)(LONG* factor) PURE;
  // "YYYY/MM/DD hh:mm:ss" of the first picture, empty when it has none (24 bytes).
  STDMETHOD(get_PictureTime)(char* text) PURE;
  STDMETHOD(get_FrameReserved2)(LONG* value) PURE;
  // 1 while daylight-saving time is in effect, else 0.
  STDMETHOD(get_PictureDaylightFlag)(LONG* flag) PURE;
  STDMETHOD(get_FrameReserved3)(LONG* value) PURE;
  // "YYYY/MM/DD hh:mm:ss:nnn" of the last received frame's first picture (24 bytes).
  STDMETHOD(get_ReceivedPictureTime)(char* text) PURE;
  STDMETHOD(get_FrameReserved4)(LONG* value) PURE;
  // The picture-flags byte of the last received frame's first picture, as received.
  STDMETHOD(get_ReceivedPictureDaylightFlag)(LONG* flags) PURE;
  // Tenths of a picture per second, 0 to 300: when not 0, frames are requested at this rate
  // whatever their rate field says.
  STDMETHOD(put_DisplayRate)(LONG rate) PURE;
  STDMETHOD(get_DisplayRate)(LONG* rate) PURE;
  STDMETHOD(put_ModelUrl)(char* url) PURE;
  STDMETHOD(get_ModelUrl)(char* url) PURE;
  // 1 (default) sends the play, stop and step requests; 0 only moves the play state.
  STDMETHOD(put_SendPlayRequests)(LONG send) PURE;
  STDMETHOD(get_SendPlayRequests)(LONG* send) PURE;
  // Fills the information from NAME=VALUE lines of `length` bytes (CR LF, CR or LF apart).
  STDMETHOD(LoadQmxInfo)(char* text, LONG length) PURE;
};
