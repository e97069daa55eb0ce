// The JPEG HTTP receivers' interfaces: IJpegHttpReceiver (connection settings and live view)
// and IJpegHttpSender (session, commands, URLs, playback settings and the picture header).
// Both builds share the layout; the recorder build ("JPEG HTTP Receiver QXKO") and the camera
// build ("JPEG HTTP Receiver QXCAM") answer to their own identifiers. IJpegHttpSender repeats
// many IJpegHttpReceiver methods; a repeated method behaves exactly as its twin.
//
// Conventions: numbers are 32-bit; a setter answers S_OK, or E_FAIL and keeps the old value
// when it refuses one. Texts are zero-terminated, at most 255 characters; a text getter writes
// at most 256 bytes (terminator included) into the caller's buffer.
#pragma once

#include <objbase.h>

#include "lumora/host_sinks.h"
#include "lumora/secure_transport.h"

// {9B1C4063-D2C2-4385-9A09-B54C01D32EBB}
DEFINE_GUID(IID_IJpegHttpReceiverQxko, 0x9b1c4063, 0xd2c2, 0x4385, 0x9a, 0x09, 0xb5, 0x4c, 0x01, 0xd3, 0x2e, 0xbb);
// {617A21FC-DF8B-474F-B7E7-396E11D8B5E9}
DEFINE_GUID(IID_IJpegHttpSenderQxko, 0x617a21fc, 0xdf8b, 0x474f, 0xb7, 0xe7, 0x39, 0x6e, 0x11, 0xd8, 0xb5, 0xe9);
// {EE856676-E751-48AE-9441-259C24F3C428}
DEFINE_GUID(IID_IJpegHttpReceiverQxcam, 0xee856676, 0xe751, 0x48ae, 0x94, 0x41, 0x25, 0x9c, 0x24, 0xf3, 0xc4, 0x28);
// {8DF6DC2C-3037-45BB-9EA8-229BE4542360}
DEFINE_GUID(IID_IJpegHttpSenderQxcam, 0x8df6dc2c, 0x3037, 0x45bb, 0x9e, 0xa8, 0x22, 0x9b, 0xe4, 0x54, 0x23, 0x60);

// Window messages posted to the notification window: an event code in wParam, a detail in
// lParam.
#define WM_JPEGHTTP_NOTIFY 0x0401   // WM_USER + 1
#define WM_JPEGHTTP_CHANNEL 0x8002  // WM_APP + 2
enum JpegHttpNotifyCode {
  kJpegHttpPlaybackContinues = 26,
  kJpegHttpBatchEndShown = 27,
  kJpegHttpPlaybackEnded = 31,
  kJpegHttpEndMarker = 111,
  kJpegHttpMarkerTag14 = 112,
  kJpegHttpMarkerTag15 = 113,
  kJpegHttpAliveFailed = 200,
  kJpegHttpAliveBack = 201,
  kJpegHttpConnectionFailed = 202,
  // WM_JPEGHTTP_CHANNEL: the channel streams another codec (lParam 0), or (lParam 1) the
  // stream turned out to do so.
  kJpegHttpOtherCodec = 102,
  kJpegHttpOtherCodecFound = 107,
};

// A frame handed in by the host (PutFrameData) or back to it (GetFrameData): six words at the
// native width of a pointer.
struct JpegHostFrameRecord {
  DWORD_PTR word0;  // free for the host
  DWORD_PTR word1;  // GetFrameData: the playback direction code
  BYTE* data;
  DWORD_PTR size;   // at most 0x200000
  DWORD_PTR word4;  // free for the host
  char* text;       // GetFrameData: a buffer of 32 bytes for the picture time
};

DECLARE_INTERFACE_(IJpegHttpReceiver, IUnknown) {
  STDMETHOD(get_ProxyMode)(LONG* value) PURE;
  STDMETHOD(put_ProxyMode)(LONG value) PURE;
  STDMETHOD(get_HttpPort)(LONG* value) PURE;
  STDMETHOD(put_HttpPort)(LONG value) PURE;
  STDMETHOD(get_HttpTimeout)(LONG* value) PURE;
  STDMETHOD(put_HttpTimeout)(LONG value) PURE;
  STDMETHOD(get_ProxyAddress)(char* text) PURE;
  STDMETHOD(put_ProxyAddress)(char* text) PURE;
  STDMETHOD(get_ProxyPort)(LONG* value) PURE;
  STDMETHOD(put_ProxyPort)(LONG value) PURE;
  STDMETHOD(get_LiveStartUrl)(char* text) PURE;
  STDMETHOD(put_LiveStartUrl)(char* text) PURE;
  STDMETHOD(get_LiveStopUrl)(char* text) PURE;
  STDMETHOD(put_LiveStopUrl)(char* text) PURE;
  STDMETHOD(get_RetryCount)(LONG* value) PURE;
  STDMETHOD(put_RetryCount)(LONG value) PURE;
  STDMETHOD(get_RetryInterval)(LONG* value) PURE;
  STDMETHOD(put_RetryInterval)(LONG value) PURE;
  STDMETHOD(get_NotifyWindow)(HWND* window) PURE;
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  // Live view: the live-start request, then the picture stream; the stop ends both.
  STDMETHOD(StartLive)() PURE;
  STDMETHOD(StopLive)() PURE;
  STDMETHOD(put_DeviceControl)(LONG value) PURE;
  STDMETHOD(get_DeviceControl)(LONG* value) PURE;
  STDMETHOD(put_HostSuffix)(char* text) PURE;
  STDMETHOD(get_HostSuffix)(char* text) PURE;
  STDMETHOD(put_FrameRatePeriod)(LONG value) PURE;
  STDMETHOD(get_FrameRatePeriod)(LONG* value) PURE;
  STDMETHOD(get_FrameRate)(float* rate, float* reserved, LONG* queued) PURE;
  STDMETHOD(put_FirstFrameNotify)(LONG value) PURE;
  STDMETHOD(get_FirstFrameNotify)(LONG* value) PURE;
  STDMETHOD(put_StartOffset)(LONG value) PURE;
  STDMETHOD(get_StartOffset)(LONG* value) PURE;
  STDMETHOD(SetEventCallback)(IFilterNotify* sink, LONG cookie) PURE;
  STDMETHOD(put_PictureTimeStamps)(LONG value) PURE;
  STDMETHOD(put_SecureInstance)(ISecureTransport* command, ISecureTransport* stream) PURE;
  STDMETHOD(put_SecureMode)(LONG value) PURE;
};
DECLARE_INTERFACE_(IJpegHttpSender, IUnknown) {
  // Session: the recorder's three-step login (the camera's settings page only) and logout.
  STDMETHOD(Login)() PURE;
  STDMETHOD(Logout)() PURE;
  STDMETHOD(put_AliveCheck)(LONG value) PURE;
  STDMETHOD(StartLive)() PURE;
  STDMETHOD(StopLive)() PURE;
  // Recorder playback; the camera build only clears its marks.
  STDMETHOD(PlayRecorded)(char* time) PURE;
  STDMETHOD(StopPlay)(LONG keep) PURE;
  STDMETHOD(PausePlay)() PURE;
  STDMETHOD(StepForward)() PURE;
  STDMETHOD(SeekRecorded)(char* time) PURE;
  STDMETHOD(StepBackward)() PURE;
  STDMETHOD(PlayFromPicture)(LONG value) PURE;
  STDMETHOD(PlayFromPictureAlt)(LONG value) PURE;
  STDMETHOD(ResumePlay)() PURE;
  STDMETHOD(ResetFrameQueue)() PURE;
  STDMETHOD(ResetFrameInfo)() PURE;
  // Camera build only (the recorder answers S_OK and does nothing).
  STDMETHOD(put_CameraId)(char* text) PURE;
  STDMETHOD(put_BlackWhite)(LONG value) PURE;
  // Recorder build only (the camera answers S_OK and does nothing).
  STDMETHOD(put_Mask)(char* text) PURE;
  // Host-fed frames (no lock).
  STDMETHOD(PutFrameData)(JpegHostFrameRecord* record) PURE;
  STDMETHOD(GetFrameData)(JpegHostFrameRecord* record) PURE;
  STDMETHOD(get_AliveCheck)(LONG* value) PURE;
  STDMETHOD(get_ThreadCommand)(LONG* value) PURE;
  STDMETHOD(put_NotifyWindow)(HWND window) PURE;
  STDMETHOD(get_NotifyWindow)(HWND* window) PURE;
  STDMETHOD(put_PlayDirection)(LONG value) PURE;
  STDMETHOD(get_PlayDirection)(LONG* value) PURE;
  STDMETHOD(put_PlaySpeed)(double value) PURE;
  STDMETHOD(get_PlaySpeed)(double* value) PURE;
  STDMETHOD(put_StepMode)(LONG value) PURE;
  STDMETHOD(get_StepMode)(LONG* value) PURE;
  STDMETHOD(put_FrameInterval)(LONG value) PURE;
  STDMETHOD(get_FrameInterval)(LONG* value) PURE;
  STDMETHOD(get_EndShown)(LONG* value) PURE;
  STDMETHOD(put_LagThreshold)(LONG value) PURE;
  STDMETHOD(get_LagThreshold)(LONG* value) PURE;
  STDMETHOD(put_ContinuousPlay)(LONG value) PURE;
  STDMETHOD(get_ContinuousPlay)(LONG* value) PURE;
  STDMETHOD(put_PlayRate)(double value) PURE;
  STDMETHOD(get_PlayRate)(double* value) PURE;
  STDMETHOD(put_RetryCount)(LONG value) PURE;
  STDMETHOD(get_RetryCount)(LONG* value) PURE;
  STDMETHOD(put_RetryInterval)(LONG value) PURE;
  STDMETHOD(get_RetryInterval)(LONG* value) PURE;
  STDMETHOD(put_HttpPort)(LONG value) PURE;
  STDMETHOD(get_HttpPort)(LONG* value) PURE;
  STDMETHOD(put_HttpTimeout)(LONG value) PURE;
  STDMETHOD(get_HttpTimeout)(LONG* value) PURE;
  STDMETHOD(put_ProxyMode)(LONG value) PURE;
  STDMETHOD(get_ProxyMode)(LONG* value) PURE;
  STDMETHOD(put_ProxyAddress)(char* text) PURE;
  STDMETHOD(get_ProxyAddress)(char* text) PURE;
  STDMETHOD(put_ProxyPort)(LONG value) PURE;
  STDMETHOD(get_ProxyPort)(LONG* value) PURE;
  STDMETHOD(put_SessionId)(char* text) PURE;
  STDMETHOD(get_SessionId)(char* text) PURE;
  STDMETHOD(put_UserName)(char* text) PURE;
  STDMETHOD(get_UserName)(char* text) PURE;
  STDMETHOD(put_Password)(char* text) PURE;
  STDMETHOD(get_Password)(char* text) PURE;
  STDMETHOD(put_LoginKey)(char* text) PURE;
  STDMETHOD(get_LoginKey)(char* text) PURE;
  STDMETHOD(put_LiveFrameRate)(LONG value) PURE;
  STDMETHOD(get_LiveFrameRate)(LONG* value) PURE;
  STDMETHOD(put_RequestRate)(LONG value) PURE;
  STDMETHOD(get_RequestRate)(LONG* value) PURE;
  STDMETHOD(put_RateQueryUrl)(char* text) PURE;
  STDMETHOD(get_RateQueryUrl)(char* text) PURE;
  STDMETHOD(put_LoginPageUrl)(char* text) PURE;
  STDMETHOD(get_LoginPageUrl)(char* text) PURE;
  STDMETHOD(put_LoginUrl)(char* text) PURE;
  STDMETHOD(get_LoginUrl)(char* text) PURE;
  STDMETHOD(put_LogoutUrl)(char* text) PURE;
  STDMETHOD(get_LogoutUrl)(char* text) PURE;
  STDMETHOD(get_LiveStartUrl)(char* text) PURE;
  STDMETHOD(put_LiveStartUrl)(char* text) PURE;
  STDMETHOD(put_LiveStreamUrl)(char* text) PURE;
  STDMETHOD(get_LiveStreamUrl)(char* text) PURE;
  STDMETHOD(get_LiveStopUrl)(char* text) PURE;
  STDMETHOD(put_LiveStopUrl)(char* text) PURE;
  STDMETHOD(put_PlayUrl1)(char* text) PURE;
  STDMETHOD(get_PlayUrl1)(char* text) PURE;
  STDMETHOD(put_PlayRateUrl)(char* text) PURE;
  STDMETHOD(get_PlayRateUrl)(char* text) PURE;
  STDMETHOD(put_PlayUrl2)(char* text) PURE;
  STDMETHOD(get_PlayUrl2)(char* text) PURE;
  STDMETHOD(put_PlayUrl3)(char* text) PURE;
  STDMETHOD(get_PlayUrl3)(char* text) PURE;
  STDMETHOD(put_PlayUrl4)(char* text) PURE;
  STDMETHOD(get_PlayUrl4)(char* text) PURE;
  STDMETHOD(put_PlayUrl5)(char* text) PURE;
  STDMETHOD(get_PlayUrl5)(char* text) PURE;
  STDMETHOD(put_PlayUrl6)(char* text) PURE;
  STDMETHOD(get_PlayUrl6)(char* text) PURE;
  STDMETHOD(put_CommandUrl)(char* text) PURE;
  STDMETHOD(get_CommandUrl)(char* text) PURE;
  STDMETHOD(put_StopPlayUrl)(char* text) PURE;
  STDMETHOD(get_StopPlayUrl)(char* text) PURE;
  STDMETHOD(put_PrevFrameUrl)(char* text) PURE;
  STDMETHOD(get_PrevFrameUrl)(char* text) PURE;
  STDMETHOD(put_NextFrameUrl)(char* text) PURE;
  STDMETHOD(get_NextFrameUrl)(char* text) PURE;
  STDMETHOD(put_PlayFromPictureAltUrl)(char* text) PURE;
  STDMETHOD(get_PlayFromPictureAltUrl)(char* text) PURE;
  STDMETHOD(put_PlayFromPictureUrl)(char* text) PURE;
  STDMETHOD(get_PlayFromPictureUrl)(char* text) PURE;
  STDMETHOD(put_SettingsUrl)(char* text) PURE;
  STDMETHOD(get_SettingsUrl)(char* text) PURE;
  STDMETHOD(get_SettingValue)(char* name, char* value) PURE;
  STDMETHOD(put_PlayModeUrl)(char* text) PURE;
  STDMETHOD(get_PlayModeUrl)(char* text) PURE;
  STDMETHOD(GetPlayMode)(LONG* mode, LONG* step) PURE;
  STDMETHOD(put_AliveCheckUrl)(char* text) PURE;
  STDMETHOD(get_AliveCheckUrl)(char* text) PURE;
  STDMETHOD(put_AliveCheckInterval)(LONG value) PURE;
  STDMETHOD(get_AliveCheckInterval)(LONG* value) PURE;
  STDMETHOD(put_CameraIdUrl)(char* text) PURE;
  STDMETHOD(get_CameraIdUrl)(char* text) PURE;
  STDMETHOD(put_BlackWhiteUrl)(char* text) PURE;
  STDMETHOD(get_BlackWhiteUrl)(char* text) PURE;
  STDMETHOD(put_MaskUrl)(char* text) PURE;
  STDMETHOD(get_MaskUrl)(char* text) PURE;
  // The frame header of the newest picture (the live and the last-shown record).
  STDMETHOD(get_FrameFlag)(BYTE* value) PURE;
  STDMETHOD(get_FrameTag11)(ULONGLONG* value) PURE;
  STDMETHOD(get_FrameTag4)(LONG* value) PURE;
  STDMETHOD(get_FrameTag5)(LONG* value) PURE;
  STDMETHOD(get_FrameTag6)(LONG* value) PURE;
  STDMETHOD(get_FrameTag8)(LONG* value) PURE;
  STDMETHOD(get_FrameTag9)(LONG* value) PURE;
  STDMETHOD(get_FrameTag12)(LONG* value) PURE;
  STDMETHOD(get_FrameTag13First)(LONG* value) PURE;
  STDMETHOD(get_FrameTag13Second)(LONG* value) PURE;
  STDMETHOD(GetFrameTimeText)(char* text) PURE;
  STDMETHOD(get_FrameTimeZone)(LONG* value) PURE;
  STDMETHOD(get_FrameSummerTime)(LONG* value) PURE;
  STDMETHOD(get_FrameHundredths)(LONG* value) PURE;
  STDMETHOD(GetFrameTimeTextMs)(char* text) PURE;
  STDMETHOD(get_FrameTimeZoneLive)(LONG* value) PURE;
  STDMETHOD(get_FrameSummerTimeLive)(LONG* value) PURE;
  // The newest picture's frame-header tag list (the tags of its first comment segment, as the
  // device sent them). `*size` is in and out: on entry the room in `buffer`, on return the
  // block's length. A block that fits is copied; with too little room, or a null buffer,
  // nothing is written into the buffer and `*size` says how much room the block needs (0 when
  // there is no block). Always S_OK; E_POINTER for a null `size`.
  STDMETHOD(GetFrameTagData)(BYTE* buffer, LONG* size) PURE;
  STDMETHOD(put_DeviceControl)(LONG value) PURE;
  STDMETHOD(get_DeviceControl)(LONG* value) PURE;
  STDMETHOD(put_TagSink)(IExtDataSink* sink) PURE;
  STDMETHOD(SendCommand)(char* url) PURE;
  STDMETHOD(ParseParameters)(char* text, LONG length) PURE;
  STDMETHOD(put_SmoothMode)(LONG value) PURE;
  STDMETHOD(get_SmoothMode)(LONG* value) PURE;
  STDMETHOD(put_HostSuffix)(char* text) PURE;
  STDMETHOD(get_HostSuffix)(char* text) PURE;
  STDMETHOD(put_LoginIdMode)(LONG value) PURE;
  STDMETHOD(put_FrameRatePeriod)(LONG value) PURE;
  STDMETHOD(get_FrameRatePeriod)(LONG* value) PURE;
  STDMETHOD(get_FrameRate)(float* rate, float* reserved, LONG* queued) PURE;
  STDMETHOD(put_FirstFrameNotify)(LONG value) PURE;
  STDMETHOD(get_FirstFrameNotify)(LONG* value) PURE;
  STDMETHOD(put_StartOffset)(LONG value) PURE;
  STDMETHOD(get_StartOffset)(LONG* value) PURE;
  STDMETHOD(SetEventCallback)(IFilterNotify* sink, LONG cookie) PURE;
  STDMETHOD(put_PictureTimeStamps)(LONG value) PURE;
  STDMETHOD(put_SecureInstance)(ISecureTransport* command, ISecureTransport* stream) PURE;
  STDMETHOD(put_SecureMode)(LONG value) PURE;
};
