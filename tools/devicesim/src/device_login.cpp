#include "device_login.h"

#include <algorithm>

#include "device_codes.h"
#include "devicesim/device_simulator.h"

namespace devicesim {

DeviceLogin::DeviceLogin(Account account) : account_(std::move(account)), nextSession_(account_.firstSession) {}

void DeviceLogin::RegisterRoutes(httplib::Server& server, const char* loginPagePath, const char* loginPath) {
  server.Get(loginPagePath, [this](const httplib::Request&, httplib::Response& response) {
    std::string key;
    {
      std::lock_guard<std::mutex> guard(lock_);
      key = account_.loginKey;
    }
    std::string page = "<html>\n<head>\n<script type=\"text/javascript\">\n";
    if (account_.sessionOnLoginPage) page += "\t\t\tvar strSession = \"UID=" + IssueSession() + "\";\n";
    page += "\t\t\tvar strKey = \"" + key + "\";\n";
    page += "</script>\n</head>\n<body>login</body>\n</html>\n";
    response.set_content(page, "text/html");
  });

  server.Get(loginPath, [this](const httplib::Request& request, httplib::Response& response) {
    std::string key;
    std::string password;
    {
      std::lock_guard<std::mutex> guard(lock_);
      key = account_.loginKey;
      password = account_.password;
    }
    const bool ok = !Refused() && request.get_param_value("KEY") == key &&
                    request.get_param_value("USER") == ScrambleForDevice(account_.user, key) &&
                    request.get_param_value("PASS") == ScrambleForDevice(password, key);
    response.set_content(ok ? "UID=" + IssueSession() + "\r\n" : std::string("ERROR=AUTH\r\n"), "text/plain");
  });
}

std::string DeviceLogin::SessionOf(const httplib::Request& request) {
  if (request.has_param("UID")) return request.get_param_value("UID");
  if (request.has_param("SID")) return request.get_param_value("SID");
  return {};
}

bool DeviceLogin::HasSession(const httplib::Request& request) const { return SessionKnown(SessionOf(request)); }

bool DeviceLogin::SessionKnown(const std::string& session) const {
  std::lock_guard<std::mutex> guard(lock_);
  return std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end();
}

std::string DeviceLogin::IssueSession() {
  std::lock_guard<std::mutex> guard(lock_);
  std::string session = std::to_string(nextSession_++);
  sessions_.push_back(session);
  return session;
}

bool DeviceLogin::EndSession(const std::string& session) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = std::find(sessions_.begin(), sessions_.end(), session);
  if (it == sessions_.end()) return false;
  sessions_.erase(it);
  return true;
}

std::vector<std::string> DeviceLogin::Sessions() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sessions_;
}

bool DeviceLogin::BasicAuthorizationMatches(const httplib::Request& request) const {
  std::string expected;
  {
    std::lock_guard<std::mutex> guard(lock_);
    expected = "Basic " + Base64(account_.user + ":" + account_.password);
  }
  return !Refused() && request.get_header_value("Authorization") == expected;
}

void DeviceLogin::SetLoginKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(lock_);
  account_.loginKey = key;
}

void DeviceLogin::SetPassword(const std::string& password) {
  std::lock_guard<std::mutex> guard(lock_);
  account_.password = password;
}

}  // namespace devicesim
