// The recorders' login (login page with the session identifier or the scrambling key, the login
// with scrambled credentials, then the parameter page), over the requests of the filter that
// logs in. Each filter turns the outcome into its own result codes.
#pragma once

#include <afx.h>

#include "common/session_request.h"

class IRecorderLoginRequests {
 public:
  // One request with the owner's retries; `session` adds the session parameter, `login` the
  // scrambled login parameter.
  virtual BOOL SendLoginRequest(const CString& url, BOOL session, BOOL login, CommandAnswer* answer) = 0;
  virtual void StoreLoginKey(const CString& key) = 0;
  virtual void StoreSessionId(const CString& identifier) = 0;
  // Fetches the parameter page with the session and refills the owner's parameter map.
  virtual BOOL FetchParameterPage() = 0;

 protected:
  ~IRecorderLoginRequests() = default;
};

struct RecorderLoginUrls {
  CString sessionId;  // one the host set skips the two login steps
  CString loginPageUrl;
  CString loginUrl;
  CString parameterUrl;
};

enum class RecorderLoginResult {
  kLoggedIn,
  kRequestFailed,          // the login page or the login did not answer
  kNoSessionIdentifier,    // the login answered without "UID="
  kParameterPageFailed,
};

RecorderLoginResult RunRecorderLogin(const RecorderLoginUrls& urls, IRecorderLoginRequests* requests);
