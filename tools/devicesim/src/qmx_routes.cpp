// The QMX recorder's requests outside playback: login page, credential login, information,
// model, play status, screen, mask, keep-alive and logout.
#include <cstdio>

#include "device_codes.h"
#include "qmx_impl.h"

namespace devicesim {

namespace {

constexpr const char* kText = "text/plain";
constexpr const char* kHtml = "text/html";

}  // namespace

// A request without the parameter gives an empty string, which then serves as the UID like any
// other.
std::string QmxRecorder::Impl::UidOf(const httplib::Request& request) { return request.get_param_value("UID"); }

// The pointer refers into the map. Adding other sessions leaves it valid, but a logout erases the
// entry, so it must not be used once the lock is released.
QmxSession* QmxRecorder::Impl::SessionLocked(const httplib::Request& request) {
  auto it = sessions.find(UidOf(request));
  return it == sessions.end() ? nullptr : &it->second;
}

// On null the 401 is already set, so callers just return. When sessions are not checked the result
// is never null.
QmxSession* QmxRecorder::Impl::CheckedSessionLocked(const httplib::Request& request, httplib::Response& response) {
  QmxSession* session = SessionLocked(request);
  if (session != nullptr) return session;
  if (config.checkSession) {
    response.status = 401;
    return nullptr;
  }
  // A recorder that does not check sessions keeps one for each UID it is given.
  QmxSession& added = sessions[UidOf(request)];
  added.uid = UidOf(request);
  return &added;
}

// The caller holds the lock. UIDs are decimal numbers counted up from the configured first one: 7
// gives "7", then "8". The table is keyed by the bare number; uidPrefix is added only in the
// answers.
std::string QmxRecorder::Impl::IssueSession() {
  const std::string uid = std::to_string(nextSession++);
  sessions[uid].uid = uid;
  return uid;
}

// The caller holds the lock, as this changes the key counter and the set of given keys.
std::string QmxRecorder::Impl::GiveKey() {
  std::string key = loginKey;
  if (config.newKeyPerLoginPage) {
    char made[16];
    // An odd factor and an XOR map different 32-bit counts to different keys, so none repeats
    // until the counter wraps. The first is "c5e6902c"; eight digits and the terminator fit the
    // buffer.
    std::snprintf(made, sizeof made, "%08x", 0x9E3779B9u * ++keysMade ^ 0x5bd1e995u);
    key = made;
  }
  // Keys are never removed, so one key can serve several logins, and an older page's key still
  // works.
  keysGiven.insert(key);
  return key;
}

// The line end follows the last line as well as those between.
std::string QmxRecorder::Impl::Lines(const std::vector<std::pair<std::string, std::string>>& lines) const {
  std::string text;
  for (const auto& [name, value] : lines) text += name + "=" + value + config.lineEnd;
  return text;
}

// Any commandStatus other than 204 gives a body and leaves the status to the library, which sends
// 200.
void QmxRecorder::Impl::AnswerCommand(httplib::Response& response) const {
  if (config.commandStatus == 204) {
    response.status = 204;
  } else {
    response.set_content("OK" + config.lineEnd, kText);
  }
}

void QmxRecorder::Impl::RegisterRoutes(httplib::Server& server) {
  // An idle connection is closed after two seconds, so a client that pauses longer has to
  // reconnect.
  server.set_keep_alive_timeout(2);
  if (config.closeEachAnswer) {
    // Runs after the route's handler and before the answer is written, so the handlers need not
    // set the header themselves.
    server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
      response.set_header("Connection", "close");
    });
  }

  server.Get(QmxPaths::kLoginPage, [this](const httplib::Request&, httplib::Response& response) {
    std::string page = "<html>\n<head>\n<title>recorder</title>\n<script language=\"javascript\">\n";
    std::lock_guard<std::mutex> guard(lock);
    // Each page load adds a new session to the table, so loading the page twice gives two UIDs.
    if (config.sessionOnLoginPage) page += "\t\t\tvar strSession = \"UID=" + config.uidPrefix + IssueSession() + "\";\n";
    if (config.keyOnLoginPage) page += "\t\t\tvar strKey = \"" + GiveKey() + "\";\n";
    page += "</script>\n</head>\n<body onload=\"login()\">\n</body>\n</html>\n";
    response.set_content(page, kHtml);
  });

  server.Get(QmxPaths::kAuth, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string key = request.get_param_value("KEY");
    std::lock_guard<std::mutex> guard(lock);
    // The key must be one that a login page gave out. The stored user and password are scrambled
    // with it and compared with what was sent, so the plain values are not expected in the
    // request.
    const bool ok = keysGiven.count(key) == 1 && request.get_param_value("USER") == ScrambleForDevice(config.user, key) &&
                    request.get_param_value("PASS") == ScrambleForDevice(password, key);
    // A refused login also goes out with status 200; the client has to read the body to tell the
    // two apart.
    response.set_content(ok ? "UID=" + config.uidPrefix + IssueSession() + config.lineEnd : "ERROR=LOGIN" + config.lineEnd,
                         kText);
  });

  server.Get(QmxPaths::kInfo, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    if (CheckedSessionLocked(request, response) == nullptr) return;
    std::vector<std::pair<std::string, std::string>> lines = {{"MODEL", config.model}, {"VERSION", "2.10"}};
    // Configured lines follow the two fixed ones, in their configured order.
    lines.insert(lines.end(), config.info.begin(), config.info.end());
    response.set_content(Lines(lines), kText);
  });

  server.Get(QmxPaths::kModel, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    if (CheckedSessionLocked(request, response) == nullptr) return;
    response.set_content(Lines({{"MODEL", config.model}}), kText);
  });

  server.Get(QmxPaths::kStatus, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    const QmxSession* session = CheckedSessionLocked(request, response);
    if (session == nullptr) return;
    std::vector<std::pair<std::string, std::string>> lines = {{"PLAY_MODE", std::to_string(QmxPlayModeNumber(*session))}};
    if (config.statusWithSpeed) lines.emplace_back("PLAY_SPEED", std::to_string(session->speed));
    response.set_content(Lines(lines), kText);
  });

  server.Get(QmxPaths::kScreen, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string screen = request.get_param_value("SCREEN");
    std::lock_guard<std::mutex> guard(lock);
    QmxSession* session = CheckedSessionLocked(request, response);
    if (session == nullptr) return;
    // The session is checked first, so an unknown one gets 401 even with a bad screen value.
    // Letting only these two texts through also means std::stoi below cannot throw.
    if (screen != "90" && screen != "160") {
      response.status = 400;
      return;
    }
    session->screen = std::stoi(screen);
    AnswerCommand(response);
  });

  server.Get(QmxPaths::kMask, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    QmxSession* session = CheckedSessionLocked(request, response);
    if (session == nullptr) return;
    // Only a missing parameter is refused; an empty MASK is stored as an empty mask.
    if (!request.has_param("MASK")) {
      response.status = 400;
      return;
    }
    session->mask = request.get_param_value("MASK");
    AnswerCommand(response);
  });

  server.Get(QmxPaths::kKeepAlive, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    QmxSession* session = CheckedSessionLocked(request, response);
    if (session == nullptr) return;
    ++session->keepAlives;
    AnswerCommand(response);
  });

  server.Get(QmxPaths::kLogout, [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(lock);
    // Without session checks, a logout for an unknown UID adds the session here and erases it just
    // below, so it still gets the normal command answer.
    if (CheckedSessionLocked(request, response) == nullptr) return;
    sessions.erase(UidOf(request));
    AnswerCommand(response);
  });

  RegisterPlayRoutes(server);
  RegisterStreamRoutes(server);
}

// The playback commands share one handler body and differ only in the command bound to the path.
// Parameters are parsed before the lock is taken; the session lookup and the change happen under
// one hold of it, so no other request sees a half-applied command.
void QmxRecorder::Impl::RegisterPlayRoutes(httplib::Server& server) {
  const std::pair<const char*, QmxCommand> routes[] = {
      {QmxPaths::kLiveStart, QmxCommand::kLiveStart},
      {QmxPaths::kLiveStop, QmxCommand::kLiveStop},
      {QmxPaths::kPlayFromTime, QmxCommand::kPlayFromTime},
      {QmxPaths::kPlay, QmxCommand::kPlay},
      {QmxPaths::kForward, QmxCommand::kForward},
      {QmxPaths::kReverse, QmxCommand::kReverse},
      {QmxPaths::kFastForward, QmxCommand::kFastForward},
      {QmxPaths::kFastReverse, QmxCommand::kFastReverse},
      {QmxPaths::kPlayStop, QmxCommand::kPlayStop},
      {QmxPaths::kStepForward, QmxCommand::kStepForward},
      {QmxPaths::kStepBackward, QmxCommand::kStepBackward},
      {QmxPaths::kStepForwardByTime, QmxCommand::kStepForwardByTime},
      {QmxPaths::kStepBackwardByTime, QmxCommand::kStepBackwardByTime},
  };
  for (const auto& [path, command] : routes) {
    // The command is captured by value because the table is gone by the time requests arrive;
    // `this` gives access to the shared state.
    server.Get(path, [this, command = command](const httplib::Request& request, httplib::Response& response) {
      QmxTime time;
      if (request.has_param("TIMEF")) time.given = ParseTimeF(request.get_param_value("TIMEF"), &time.seconds, &time.fraction);
      // A missing SPEED means 4, but text that is no number becomes 0 and is passed on to the
      // command as such.
      const int speed = request.has_param("SPEED") ? std::atoi(request.get_param_value("SPEED").c_str()) : 4;
      std::lock_guard<std::mutex> guard(lock);
      QmxSession* session = CheckedSessionLocked(request, response);
      if (session == nullptr) return;
      if (!ApplyQmxCommand(command, time, speed, timeline, session)) {
        response.status = 400;
        return;
      }
      AnswerCommand(response);
    });
  }
}

}  // namespace devicesim
