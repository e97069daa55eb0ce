// BuildHttpQuery: the RTP receivers' device requests. A request text gets, after "?" or "&",
// the session parameter ("UID=" or "SID=", recorder: when asked; camera: always), the
// recorder's scrambled login ("USER=&PASS=&KEY="), the RTP port under the port parameter's
// name, and last the time ("TEMP=" recorder, "page=" camera); it is then sent through the
// receiver's client or, in secure mode, its secure transport instance.
#pragma once

#include <afx.h>

#include "common/session_request.h"
#include "rtp/receiver/rtp_receiver_build.h"

enum RtpQueryParts : DWORD {
  kRtpQuerySession = 1,  // recorder only: the camera always sends it
  kRtpQueryLogin = 2,    // recorder only
  kRtpQueryPort = 4,
};

// The settings of one request, copied under the settings lock.
struct RtpQuerySettings {
  SessionRequestSettings request;
  CString portParamName;
  LONG rtpPort = 0;
  CString deviceAddress;  // host of request texts that are paths
};

// The request URL. A request text without a scheme is a path on the device address. FALSE, with
// a debugger line, when the URL would not fit the clients (a path or query beyond 256
// characters) or there is no request text.
BOOL ComposeRtpQuery(const RtpReceiverBuild& build, const CString& requestText, const RtpQuerySettings& settings,
                     DWORD parts, DWORD nowSeconds, CString* url);

struct RtpReceiverData;
struct CommandAnswer;

// Sends one request (retry count + 1 tries with `retries`, one try without) holding the HTTP
// lock for each try, with the settings of this moment. TRUE when the device answered 200 (the
// answer read into `answer`) or 204. `adjust` may change the copied settings first.
BOOL BuildHttpQuery(RtpReceiverData& data, const CString& requestText, DWORD parts, CommandAnswer* answer,
                    BOOL retries, void (*adjust)(RtpQuerySettings*) = nullptr);

// The settings of a request, copied under the settings lock.
RtpQuerySettings CopyQuerySettings(RtpReceiverData& data);
