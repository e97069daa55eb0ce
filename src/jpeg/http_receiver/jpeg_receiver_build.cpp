#include "jpeg/http_receiver/jpeg_receiver_build.h"

#include "common/device_account.h"
#include "lumora/lumora.h"

const JpegReceiverBuild& RecorderReceiverBuild() {
  static const JpegReceiverBuild build = {
      JpegReceiverKind::kRecorder,        "JPEG HTTP Receiver QXKO",    &CLSID_JpegHttpReceiverQxko,
      &IID_IJpegHttpReceiverQxko,         &IID_IJpegHttpSenderQxko,     &CLSID_JpegHttpSenderPropertyPage,
      &CLSID_JpegHttpReceiverPropertyPage, "TEMP=%d",                   DefaultDeviceAccount().recorderUser,
  };
  return build;
}

const JpegReceiverBuild& CameraReceiverBuild() {
  static const JpegReceiverBuild build = {
      JpegReceiverKind::kCamera,             "JPEG HTTP Receiver QXCAM",      &CLSID_JpegHttpReceiverQxcam,
      &IID_IJpegHttpReceiverQxcam,           &IID_IJpegHttpSenderQxcam,       &CLSID_JpegHttpSenderPropertyPageCam,
      &CLSID_JpegHttpReceiverPropertyPageCam, "page=%d",                      DefaultDeviceAccount().cameraUser,
  };
  return build;
}
