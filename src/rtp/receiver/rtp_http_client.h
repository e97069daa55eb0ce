// CRtpHttpClient: the RTP receivers' client, the shared client pattern without a request
// parameter of its own (the receiver's request builder adds the time parameter itself), with
// the open step's own last-error codes, and a send step that sets none.
#pragma once

#include "common/http_client.h"

enum RtpHttpClientError : LONG {
  kRtpHttpErrorNoSession = 2001,
  kRtpHttpErrorNoUrl = 2002,
  kRtpHttpErrorNoConnection = 2003,
  kRtpHttpErrorNoRequest = 2004,
};

class CRtpHttpClient : public CHttpClientBase {
 public:
  CRtpHttpClient() : CHttpClientBase(nullptr) {}

  BOOL SendRequestStep(CHttpFile* request, BOOL setError) override;
  void NoteOpenFailure(HttpOpenFailure failure) override;
  // A failed send keeps the last error it had when the request began.
  void NoteSendFailure() override {}
};
