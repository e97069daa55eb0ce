#include "rtp/receiver/rtp_receiver_build.h"

#include "common/device_account.h"
#include "lumora/class_ids.h"

const RtpReceiverBuild& RecorderRtpReceiverBuild() {
  static const RtpReceiverBuild build = {
      RtpReceiverKind::kRecorder,     "RTP Receiver QX",      &CLSID_RtpReceiverQx,
      &CLSID_RtpReceiverPropertyPageHttp, &CLSID_RtpReceiverPropertyPageRtp, &CLSID_RtpReceiverPropertyPageRtcp,
      &CLSID_RtpReceiverPropertyPageLog,  "TEMP=%d",          DefaultDeviceAccount().recorderUser,
      "PORT",
  };
  return build;
}

const RtpReceiverBuild& CameraRtpReceiverBuild() {
  static const RtpReceiverBuild build = {
      RtpReceiverKind::kCamera,          "RTP Receiver TRCAM",   &CLSID_RtpReceiverTrcam,
      &CLSID_RtpReceiverPropertyPageHttpCam, &CLSID_RtpReceiverPropertyPageRtpCam,
      &CLSID_RtpReceiverPropertyPageRtcpCam, &CLSID_RtpReceiverPropertyPageLogCam, "page=%d",
      DefaultDeviceAccount().cameraUser,     "my_port",
  };
  return build;
}
