#include "common/recorder_login.h"

#include "common/login_answer.h"

RecorderLoginResult RunRecorderLogin(const RecorderLoginUrls& urls, IRecorderLoginRequests* requests) {
  CString sessionId = urls.sessionId;
  CommandAnswer answer;
  if (sessionId.IsEmpty() && !urls.loginPageUrl.IsEmpty()) {
    if (!requests->SendLoginRequest(urls.loginPageUrl, TRUE, FALSE, &answer)) return RecorderLoginResult::kRequestFailed;
    CString found;
    if (FindLoginKey(answer.text.get(), &found)) requests->StoreLoginKey(found);
    if (FindSessionIdentifier(answer.text.get(), &found)) {
      sessionId = found;
      requests->StoreSessionId(found);
    }
  }
  if (sessionId.IsEmpty() && !urls.loginUrl.IsEmpty()) {
    // The credentials go out scrambled under the key the login page gave.
    if (!requests->SendLoginRequest(urls.loginUrl, FALSE, TRUE, &answer)) return RecorderLoginResult::kRequestFailed;
    CString found;
    if (!FindSessionIdentifier(answer.text.get(), &found)) return RecorderLoginResult::kNoSessionIdentifier;
    requests->StoreSessionId(found);
  }
  if (urls.parameterUrl.IsEmpty()) return RecorderLoginResult::kLoggedIn;
  return requests->FetchParameterPage() ? RecorderLoginResult::kLoggedIn : RecorderLoginResult::kParameterPageFailed;
}
