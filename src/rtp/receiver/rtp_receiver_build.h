// What differs between the two builds of the RTP receiver: the recorder build ("RTP Receiver
// QX", namespace korfilters) logs in with scrambled credentials, checks the channel's live
// codec, sends "TEMP=" and the port as "PORT=", and has the mask command; the camera build
// ("RTP Receiver TRCAM", namespace camfilters) reads a parameter page instead of logging in,
// puts the session on every request, sends "page=" and "my_port=", authorizes with Basic
// credentials, takes the device's multicast parameters in StartReceive and has the picture
// commands.
#pragma once

#include <windows.h>

#include <guiddef.h>

enum class RtpReceiverKind { kRecorder, kCamera };

struct RtpReceiverBuild {
  RtpReceiverKind kind;
  LPCSTR filterName;
  const CLSID* clsid;
  // GetPages, in this order: HTTP, RTP, RTCP, Log.
  const CLSID* httpPage;
  const CLSID* rtpPage;
  const CLSID* rtcpPage;
  const CLSID* logPage;
  LPCSTR timeParameter;  // "TEMP=%d" / "page=%d": last parameter of every request
  LPCSTR defaultUser;
  LPCSTR defaultPortParameter;
  bool IsCamera() const { return kind == RtpReceiverKind::kCamera; }
};

const RtpReceiverBuild& RecorderRtpReceiverBuild();
const RtpReceiverBuild& CameraRtpReceiverBuild();
