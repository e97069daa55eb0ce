// CQMX_HttpClient: the QMX HTTP receiver's client, the shared client pattern with what the
// QMX recorders need otherwise: no Basic authorization (the credentials travel scrambled in
// the login query), no request parameter of its own (the request builder adds "TEMP=" to the
// command requests, and stream requests carry only the UID), and a failed open that tells
// which step failed (2001 no session, 2002 no URL or host or object, 2003 no connection, 2004
// no request). Like every client it waits 50 ms after a failed send and takes a new session
// after a failed open.
#pragma once

#include "common/http_client.h"

class CQMX_HttpClient : public CHttpClientBase {
 public:
  CQMX_HttpClient() : CHttpClientBase(nullptr) {}

  BOOL SendRequestStep(CHttpFile* request, BOOL setError) override {
    return SendRequestWithTimeout(request, this, setError);
  }
  void NoteOpenFailure(HttpOpenFailure failure) override {
    switch (failure) {
      case HttpOpenFailure::kNoSession: m_lastError = kHttpErrorNoSession; break;
      case HttpOpenFailure::kNoUrl:
      case HttpOpenFailure::kNoObject: m_lastError = kHttpErrorUrl; break;
      case HttpOpenFailure::kNoConnection: m_lastError = kHttpErrorOpen; break;
      case HttpOpenFailure::kNoRequest: m_lastError = kHttpErrorRequest; break;
    }
  }
};
