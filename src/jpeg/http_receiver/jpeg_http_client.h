// CJpegHttpClient: the JPEG HTTP receivers' client, the shared client pattern with the build's
// request parameter ("TEMP=%d" recorder, "page=%d" camera).
#pragma once

#include "common/http_client.h"
#include "jpeg/http_receiver/jpeg_receiver_build.h"

class CJpegHttpClientBase : public CHttpClientBase {
 public:
  explicit CJpegHttpClientBase(const JpegReceiverBuild& build) : CHttpClientBase(build.requestParameter) {}
};

namespace korfilters {
class CJpegHttpClient : public CJpegHttpClientBase {
 public:
  CJpegHttpClient() : CJpegHttpClientBase(RecorderReceiverBuild()) {}
};
}  // namespace korfilters

namespace camfilters {
class CJpegHttpClient : public CJpegHttpClientBase {
 public:
  CJpegHttpClient() : CJpegHttpClientBase(CameraReceiverBuild()) {}
};
}  // namespace camfilters
