/*
 * Runs the camera as one accepting thread plus one thread for each connection, which cuts the
 * incoming bytes into units and handles them in order. A request is checked against the protocol
 * rules, authorised, dispatched by method, answered and recorded, while interleaved frames go to
 * the connection's session. Broken rules are written to the record, and the checks for them do not
 * by themselves change the answer. Connections and sessions are shared between threads under one
 * lock, which is released before a session is stopped. Sessions are made by SETUP and end with
 * TEARDOWN, with their connection or with the camera.
 */
#include "scripted_camera.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace rtsp_camera {
namespace {

// CheckRules expects the Session header on these once the connection has a live session. OPTIONS
// has its own condition there, and DESCRIBE is never held to it.
const char* const kSessionMethods[] = {"SETUP", "PLAY", "PAUSE", "TEARDOWN", "GET_PARAMETER", "SET_PARAMETER"};

std::string HttpDate() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

// An IPv6 zone in a URL's brackets ("[::1%25lo]", RFC 6874) means nothing to the camera.
std::string WithoutZone(const std::string& uri) {
  // With "[::1%25lo]:8554" the percent sign is at 4 and the bracket at 9, which gives
  // "[::1]:8554". A percent sign after the bracket, such as an escape in the path, leaves the URL
  // as it is.
  const size_t percent = uri.find('%');
  const size_t bracket = uri.find(']');
  if (percent == std::string::npos || bracket == std::string::npos || percent > bracket) return uri;
  return uri.substr(0, percent) + uri.substr(bracket);
}

// "AB12;timeout=60" gives "AB12". Without a semicolon the whole header value is taken, since find
// then returns npos.
std::string SessionIdOf(const std::string& header) { return Trim(header.substr(0, header.find(';'))); }

bool IsSessionMethod(const std::string& method) {
  for (const char* name : kSessionMethods)
    if (method == name) return true;
  return false;
}

}  // namespace

ScriptedCamera::ScriptedCamera(const CameraQuirks& quirks, const std::string& user, const std::string& password)
    : quirks_(quirks), authority_checker_(quirks, user, password) {
  // On failure the port is put back to 0, which makes Ready() false, and no thread starts. On
  // success the thread starts last, because the requests it lets in read the authority, the URL
  // and the presentation set just before it.
  listener_ = ListenTcp(quirks.ipv6, &port_);
  if (listener_ < 0) {
    port_ = 0;
    return;
  }
  authority_ = (quirks.ipv6 ? "[::1]:" : "127.0.0.1:") + std::to_string(port_);
  requestUrl_ = "rtsp://" + authority_ + quirks.path;
  presentation_ = Describe(quirks, authority_, requestUrl_);
  acceptor_ = std::thread(&ScriptedCamera::Accept, this);
}

// The order matters. Once the accepting thread has been joined, no connection can be added, so the
// copied list is complete. All connections are shut before the first join, so that they wind down
// together. The descriptors are closed last, when the serving threads have ended and the sessions
// have been stopped, so that a descriptor number cannot be reused under them.
ScriptedCamera::~ScriptedCamera() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  CloseSocket(&listener_);
  std::vector<std::shared_ptr<CameraConnection>> connections;
  {
    std::lock_guard<std::mutex> guard(lock_);
    connections = connections_;
  }
  for (auto& connection : connections) connection->Shut();
  for (auto& connection : connections)
    if (connection->thread.joinable()) connection->thread.join();
  std::map<std::string, std::shared_ptr<CameraSession>> sessions;
  {
    std::lock_guard<std::mutex> guard(lock_);
    sessions.swap(sessions_);
  }
  for (auto& [id, session] : sessions) session->Stop();
  sessions.clear();
  for (auto& connection : connections) CloseSocket(&connection->fd);
}

void ScriptedCamera::Accept() {
  while (!stopping_) {
    pollfd wait = {listener_, POLLIN, 0};
    // The 50 ms wait bounds how long the destructor waits for this loop to notice stopping_. Serve
    // polls the same way.
    if (poll(&wait, 1, 50) <= 0) continue;
    Endpoint peer;
    peer.length = sizeof peer.address;
    const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer.address), &peer.length, SOCK_CLOEXEC);
    if (fd < 0) continue;
    auto connection = std::make_shared<CameraConnection>(++connections_count_, fd, peer);
    record_.AddEvent("connection " + std::to_string(connection->index) + " accepted");
    // The lock covers both the list entry and the start of the thread. The destructor joins this
    // accepting thread before it copies the list, so it finds the thread member of each connection
    // already set.
    std::lock_guard<std::mutex> guard(lock_);
    connections_.push_back(connection);
    connection->thread = std::thread(&ScriptedCamera::Serve, this, connection);
  }
}

void ScriptedCamera::Serve(std::shared_ptr<CameraConnection> connection) {
  std::string buffer;
  std::vector<char> chunk(1 << 16);
  bool open = true;
  while (open && !stopping_) {
    pollfd wait = {connection->fd, POLLIN, 0};
    if (poll(&wait, 1, 50) <= 0) continue;
    const ssize_t n = recv(connection->fd, chunk.data(), chunk.size(), 0);
    if (n <= 0) break;
    buffer.append(chunk.data(), static_cast<size_t>(n));
    // One recv may bring several units or just part of one, so units are taken until the buffer
    // holds no whole one. The rest stays in the buffer for the next recv.
    while (open) {
      WireUnit unit = ReadWireUnit(buffer);
      if (unit.kind == Framing::kNeedMore) break;
      if (unit.kind == Framing::kMalformed) {
        record_.AddViolation("malformed message from the client: " + unit.error);
        open = false;
        break;
      }
      // The unit owns copies of its bytes, so the buffer can be cut before the unit is handled.
      buffer.erase(0, unit.used);
      if (unit.kind == Framing::kInterleaved) {
        std::shared_ptr<CameraSession> session;
        {
          // The lock is held for the lookup only. The shared pointer keeps the session alive
          // during ClientFrame even if it is taken out of the map meanwhile.
          std::lock_guard<std::mutex> guard(lock_);
          auto found = sessions_.find(connection->sessionId);
          if (found != sessions_.end()) session = found->second;
        }
        if (session)
          session->ClientFrame(unit.channel, unit.data);
        else
          record_.AddViolation("interleaved data from the client outside a session, channel " +
                               std::to_string(unit.channel));
      } else if (unit.message.isAnswer) {
        HandleAnswer(*connection, unit.message);
      } else {
        const int status = Handle(*connection, connection, unit.message);
        // The 401 with its challenges has already been sent here, so the client must come back
        // with credentials on a new connection. Further units already in the buffer are not
        // handled.
        if (quirks_.closeAfter401 && status == 401) open = false;
      }
    }
  }
  connection->Shut();
  EndSessionsOf(connection.get());
  record_.AddEvent("connection " + std::to_string(connection->index) + " closed");
}

// A session belongs to the connection that made it and ends with it, also when its media go over
// UDP. The sessions are gathered under the lock and stopped after it is released, so other threads
// need not wait for Stop.
void ScriptedCamera::EndSessionsOf(const CameraConnection* connection) {
  std::vector<std::shared_ptr<CameraSession>> ended;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (it->second->Connection().get() == connection) {
        ended.push_back(it->second);
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& session : ended) session->Stop();
}

void ScriptedCamera::HandleAnswer(CameraConnection& connection, const RtspMessage& answer) {
  const std::string* cseq = answer.Header("CSeq");
  ClientAnswer seen;
  // An answer without CSeq is looked up as -1. An unmatched answer is noted as a violation and
  // still recorded, with an empty method.
  seen.cseq = cseq != nullptr ? std::atoi(cseq->c_str()) : -1;
  seen.status = answer.status;
  seen.method = connection.AnsweredMethod(seen.cseq);
  if (seen.method.empty())
    record_.AddViolation("an answer from the client with CSeq " + (cseq != nullptr ? *cseq : std::string("(none)")) +
                         " to no request of the camera");
  record_.AddAnswer(seen);
}

bool ScriptedCamera::KnownUrl(const std::string& uri, const std::vector<std::string>& urls) const {
  const std::string plain = WithoutZone(uri);
  for (const std::string& url : urls)
    if (plain == url) return true;
  return false;
}

// Null has two meanings, which `named` tells apart: no Session header at all, or a header whose
// session is unknown or expired. Dispatch answers 454 at once only for the second. An expired
// session may still be in the map, but it counts as not found.
std::shared_ptr<CameraSession> ScriptedCamera::SessionNamed(const RtspMessage& request, bool* named) {
  const std::string* header = request.Header("Session");
  *named = header != nullptr;
  if (header == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(lock_);
  auto found = sessions_.find(SessionIdOf(*header));
  if (found == sessions_.end() || found->second->Expired()) return nullptr;
  return found->second;
}

// Must run before Handle stores the new CSeq, because it compares the request with the previous
// one.
void ScriptedCamera::CheckRules(CameraConnection& connection, const RtspMessage& request) {
  const std::string what = request.method + " " + request.uri;
  const std::string* cseq = request.Header("CSeq");
  if (cseq == nullptr || cseq->empty() || cseq->find_first_not_of("0123456789") != std::string::npos) {
    record_.AddViolation(what + " without a CSeq number (RFC 2326 section 12.17)");
  } else {
    const int number = std::atoi(cseq->c_str());
    // After CSeq 3, another 3 or a 2 is a violation, while 4 and also 7 pass. A lastCseq of -1
    // means no number has been seen yet, so a connection may start at any value.
    if (connection.lastCseq >= 0 && number <= connection.lastCseq)
      record_.AddViolation(what + ": CSeq " + *cseq + " after " + std::to_string(connection.lastCseq) +
                           " (RFC 2326 section 12.17: one more for each request)");
  }
  if (request.uri != "*") {
    if (request.uri.rfind("rtsp://", 0) != 0) {
      record_.AddViolation(what + ": not an absolute rtsp URL (RFC 2326 section 6.1)");
    } else {
      const size_t end = request.uri.find_first_of("/?", 7);
      const std::string authority = request.uri.substr(7, end == std::string::npos ? std::string::npos : end - 7);
      if (authority.find('@') != std::string::npos) record_.AddViolation(what + ": credentials inside the request URI");
      if (WithoutZone(authority) != authority_)
        record_.AddViolation(what + ": the URL's host and port are not the camera's " + authority_);
    }
  }
  // OPTIONS needs the Session header only while the session plays. An expired session asks for
  // nothing, so a client that goes on without it is not blamed.
  if (!connection.sessionId.empty() && (IsSessionMethod(request.method) || request.method == "OPTIONS")) {
    bool live = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      auto found = sessions_.find(connection.sessionId);
      live = found != sessions_.end() && !found->second->Expired() &&
             (request.method != "OPTIONS" || found->second->Playing());
    }
    const std::string* session = request.Header("Session");
    if (live && (session == nullptr || SessionIdOf(*session) != connection.sessionId))
      record_.AddViolation(what + " without the Session header of session " + connection.sessionId +
                           " (RFC 2326 section 12.37)");
  }
}

int ScriptedCamera::Handle(CameraConnection& connection, const std::shared_ptr<CameraConnection>& shared,
                           const RtspMessage& request) {
  SeenRequest seen;
  seen.connection = connection.index;
  seen.at = record_.Now();
  seen.method = request.method;
  seen.uri = request.uri;
  seen.headers = request.headers;
  CheckRules(connection, request);
  const std::string* cseqHeader = request.Header("CSeq");
  const int cseq = cseqHeader != nullptr ? std::atoi(cseqHeader->c_str()) : -1;
  // Sends an extra 200 with the previous request's CSeq ahead of the real answer, to see whether
  // the client matches answers by number. It must come before lastCseq is updated, and the first
  // numbered request has no earlier number to repeat.
  if (quirks_.staleAnswerFirst && connection.lastCseq >= 0)
    connection.Send(FormatAnswer(200, {{"CSeq", std::to_string(connection.lastCseq)}, {"Server", "Scripted Camera"}}));
  if (cseq >= 0) connection.lastCseq = cseq;

  const AuthVerdict verdict = authority_checker_.Check(request);
  seen.authScheme = verdict.scheme;
  for (const std::string& violation : verdict.violations) record_.AddViolation(request.method + ": " + violation);
  Headers headers;
  std::string body;
  std::shared_ptr<CameraSession> started;
  int status = 401;
  // Without a CSeq the answer is 400 whatever the credentials, and it carries CSeq -1. The
  // credentials were checked all the same, so their violations are in the record.
  if (cseqHeader == nullptr) {
    status = 400;
  } else if (!verdict.granted) {
    for (const std::string& challenge : verdict.challenges) headers.emplace_back("WWW-Authenticate", challenge);
  } else {
    status = Dispatch(shared, request, &headers, &body, &started);
  }
  int answeredCseq = cseq;
  // For a keep-alive on a playing session, CSeq 5 is answered as 1005. Before PLAY, or when no
  // live session is named, the number stays right.
  if (quirks_.keepAliveWrongCseq && (request.method == "OPTIONS" || request.method == "GET_PARAMETER")) {
    bool named = false;
    std::shared_ptr<CameraSession> session = SessionNamed(request, &named);
    if (session && session->Playing()) answeredCseq = cseq + 1000;
  }
  Headers all = {{"CSeq", std::to_string(answeredCseq)}, {"Date", HttpDate()}, {"Server", "Scripted Camera"}};
  all.insert(all.end(), headers.begin(), headers.end());
  connection.Send(FormatAnswer(status, all, body));
  // Media start only after the answer is on its way, so the client can learn the RTP-Info before
  // the regular flow begins.
  if (started) started->StartMedia();
  seen.status = status;
  record_.AddRequest(seen);
  return status;
}

// Returns the status and fills in the headers and body, which Handle sends whatever the status is.
// A header added before an error return therefore goes out with the error.
int ScriptedCamera::Dispatch(const std::shared_ptr<CameraConnection>& connection, const RtspMessage& request,
                             Headers* headers, std::string* body, std::shared_ptr<CameraSession>* started) {
  bool named = false;
  std::shared_ptr<CameraSession> session = SessionNamed(request, &named);
  if (named && !session) return 454;
  // A request that names the session keeps it alive whatever its method, even if it is refused
  // further down.
  if (session) session->Touch();
  const std::string& method = request.method;
  const Presentation& p = presentation_;
  if (method == "OPTIONS") {
    std::string methods = "OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, SET_PARAMETER";
    // The quirk decides both the listing and the behaviour: a GET_PARAMETER that is not listed is
    // answered 501 below.
    if (quirks_.getParameterInPublic) methods += ", GET_PARAMETER";
    headers->emplace_back("Public", methods);
    if (session) headers->emplace_back("Session", session->Id());
    return 200;
  }
  if (method == "DESCRIBE") {
    if (!KnownUrl(request.uri, {requestUrl_})) return 404;
    headers->emplace_back("Content-Type", "application/sdp");
    headers->insert(headers->end(), p.baseHeaders.begin(), p.baseHeaders.end());
    *body = p.sdp;
    return 200;
  }
  if (method == "SETUP") {
    // The position in trackUrls is also the stream index passed to Setup, so the order of the
    // tracks in the presentation must match the session's numbering.
    int index = -1;
    for (size_t i = 0; i < p.trackUrls.size(); ++i)
      if (KnownUrl(request.uri, {p.trackUrls[i]})) index = static_cast<int>(i);
    if (index < 0) {
      if (!p.applicationUrl.empty() && KnownUrl(request.uri, {p.applicationUrl}))
        record_.AddViolation("SETUP of the metadata stream, which is neither audio nor video");
      else
        record_.AddViolation("SETUP of " + request.uri + ", a URL the SDP does not give (RFC 2326 appendix C.1.1)");
      return 404;
    }
    const std::string* transportHeader = request.Header("Transport");
    if (transportHeader == nullptr) {
      record_.AddViolation("SETUP without Transport (RFC 2326 section 12.39)");
      return 400;
    }
    // A SETUP that names a session adds its stream to that one. A new session enters the map only
    // after Setup succeeded, so a refused first SETUP leaves nothing behind.
    const bool made = !session;
    if (made) {
      char id[20];
      // Twelve hex digits and the closing zero fit the 20 bytes. The mask keeps the second part to
      // four digits.
      std::snprintf(id, sizeof id, "%08X%04X", RandomWord(), RandomWord() & 0xffff);
      session = std::make_shared<CameraSession>(id, quirks_, &record_, connection, p.aggregateUrls.front());
    }
    std::string transport;
    const int status = session->Setup(index, *transportHeader, &transport);
    if (status != 200) return status;
    if (made) {
      std::lock_guard<std::mutex> guard(lock_);
      sessions_[session->Id()] = session;
      record_.AddEvent("session " + session->Id() + " made");
    }
    // From here on CheckRules expects this id on the connection's requests, and Serve passes its
    // interleaved frames to this session.
    connection->sessionId = session->Id();
    headers->emplace_back("Transport", transport);
    headers->emplace_back("Session", quirks_.timeoutInSession
                                         ? session->Id() + ";timeout=" + std::to_string(quirks_.sessionTimeout)
                                         : session->Id());
    return 200;
  }
  if (method == "PLAY") {
    if (!session) return 454;
    if (!KnownUrl(request.uri, p.aggregateUrls)) {
      // A single track's URL is known but cannot be played alone, hence 460 and no violation. Any
      // other URL is a violation and gets 404.
      if (KnownUrl(request.uri, p.trackUrls)) return 460;
      record_.AddViolation("PLAY of " + request.uri + ", not the aggregate URL (RFC 2326 appendix C.1.1)");
      return 404;
    }
    std::string rtpInfo;
    const int status = session->Play(p.trackUrls, &rtpInfo);
    headers->emplace_back("Session", session->Id());
    if (status != 200) return status;
    headers->emplace_back("Range", "npt=0.000-");
    headers->emplace_back("RTP-Info", rtpInfo);
    *started = session;
    record_.AddEvent("session " + session->Id() + " playing");
    return 200;
  }
  if (method == "GET_PARAMETER") {
    if (!quirks_.getParameterInPublic) return 501;
    // Without a session this is a plain 200. The scripted status applies only when a session is
    // named.
    if (!session) return 200;
    headers->emplace_back("Session", session->Id());
    return quirks_.getParameterStatus;
  }
  if (method == "SET_PARAMETER") {
    if (session) headers->emplace_back("Session", session->Id());
    return 200;
  }
  if (method == "TEARDOWN") {
    if (!session) return 454;
    session->Stop();
    {
      std::lock_guard<std::mutex> guard(lock_);
      sessions_.erase(session->Id());
    }
    // The request may have come over another connection than the one that set the session up, so
    // the id is cleared only where it matches.
    if (connection->sessionId == session->Id()) connection->sessionId.clear();
    record_.AddEvent("session " + session->Id() + " torn down");
    return 200;
  }
  return 501;
}

}  // namespace rtsp_camera
