// What differs between the two builds of the JPEG HTTP receiver: the recorder build
// ("JPEG HTTP Receiver QXKO", namespace korfilters) logs in with scrambled credentials and
// sends "TEMP=" with its requests; the camera build ("JPEG HTTP Receiver QXCAM", namespace
// camfilters) sends "page=", puts the session parameter on every request and authorizes its
// picture stream with Basic credentials.
#pragma once

#include <windows.h>

#include <guiddef.h>

enum class JpegReceiverKind { kRecorder, kCamera };

struct JpegReceiverBuild {
  JpegReceiverKind kind;
  LPCSTR filterName;
  const CLSID* clsid;
  const IID* receiverIid;
  const IID* senderIid;
  const CLSID* senderPage;
  const CLSID* receiverPage;
  LPCSTR requestParameter;  // the client's cache-defeating parameter
  LPCSTR defaultUser;
  bool IsCamera() const { return kind == JpegReceiverKind::kCamera; }
};

const JpegReceiverBuild& RecorderReceiverBuild();
const JpegReceiverBuild& CameraReceiverBuild();
