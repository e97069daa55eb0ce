// The recorders' login as every simulated recorder speaks it, and the cameras' account check:
// the login page with its scrambling key (and, on some models, the session itself), the
// credential login checked against the device's account under that key, the session
// identifiers handed out, and Basic authorization against the same account.
#pragma once

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace devicesim {

class DeviceLogin {
 public:
  struct Account {
    std::string user;
    std::string password;
    std::string loginKey;
    bool sessionOnLoginPage = false;  // the login page answers with "UID=" as well
    int firstSession = 4100;
    // While set, the credential login is refused ("ERROR=AUTH") and Basic authorization fails.
    const std::atomic<bool>* refuse = nullptr;
  };

  explicit DeviceLogin(Account account);

  // The login page at `loginPagePath` and the credential login at `loginPath`.
  void RegisterRoutes(httplib::Server& server, const char* loginPagePath, const char* loginPath);

  // The session a request names with "UID=" or "SID=" (empty when it names none).
  static std::string SessionOf(const httplib::Request& request);
  bool HasSession(const httplib::Request& request) const;
  bool SessionKnown(const std::string& session) const;
  std::string IssueSession();
  // False when the device did not hold it.
  bool EndSession(const std::string& session);
  std::vector<std::string> Sessions() const;
  bool BasicAuthorizationMatches(const httplib::Request& request) const;

  const std::string& User() const { return account_.user; }
  void SetLoginKey(const std::string& key);
  void SetPassword(const std::string& password);

 private:
  bool Refused() const { return account_.refuse != nullptr && *account_.refuse; }

  Account account_;
  mutable std::mutex lock_;
  std::vector<std::string> sessions_;
  int nextSession_;
};

}  // namespace devicesim
