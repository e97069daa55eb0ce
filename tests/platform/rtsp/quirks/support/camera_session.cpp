/*
 * Plays the camera's side of one RTSP session. Setup fixes the transport of each stream, Play
 * marks the session as playing and builds RTP-Info, and StartMedia starts the thread that sends
 * packets and reports, reads UDP and watches the timeout. Play and StartMedia are separate so that
 * the PLAY answer can go out between them. No stream can be added once the session plays, which
 * lets the media thread walk the stream list without the lock; the lock guards the playing, expiry
 * and activity state.
 */
#include "camera_session.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "rtsp_wire.h"

namespace rtsp_camera {
namespace {

constexpr int kUnknownChannel = 77;
// The largest value that the 16-bit length field of an interleaved frame can hold.
constexpr int kBigFrameLength = 65535;

// Nine bytes hold eight digits and the terminating null; %08X keeps leading zeros.
std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// "a-b" or "a" (then b = a + 1) of a Transport parameter.
bool PortRange(const std::string& text, int* first, int* second) {
  // "8000" gives 8000 and 8001, and "8000-8005" gives 8000 and 8005. "65535" alone fails, because
  // its second port would be 65536. Without a leading number the outputs stay untouched, so a
  // caller's defaults survive.
  char* end = nullptr;
  const long a = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  long b = a + 1;
  if (*end == '-') b = std::strtol(end + 1, nullptr, 10);
  *first = static_cast<int>(a);
  *second = static_cast<int>(b);
  return a >= 0 && a <= 65535 && b >= 0 && b <= 65535;
}

// The name must match in case and be followed directly by "=". The first match wins, and a missing
// parameter looks the same as an empty one.
std::string Parameter(const std::vector<std::string>& params, const std::string& name) {
  for (const std::string& param : params)
    if (param.rfind(name + "=", 0) == 0) return param.substr(name.size() + 1);
  return "";
}

// Writes the high byte first, the network order that RTCP fields need.
void PutWord(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

// Answers, server requests and interleaved frames share this socket, so the lock covers a whole
// message to keep another thread from writing into the middle of it. After one failure open_ stays
// false and later calls return without writing.
bool CameraConnection::Send(const std::string& data) {
  std::lock_guard<std::mutex> guard(writeLock_);
  if (!open_) return false;
  open_ = SendAll(fd, data);
  return open_;
}

// Ends both directions but leaves the descriptor open.
void CameraConnection::Shut() { shutdown(fd, SHUT_RDWR); }

void CameraConnection::ExpectAnswer(int cseq, const std::string& method) {
  std::lock_guard<std::mutex> guard(pendingLock_);
  pending_[cseq] = method;
}

// The entry is erased when found, so a second answer with the same CSeq gives "", just like an
// answer to a request that was not made.
std::string CameraConnection::AnsweredMethod(int cseq) {
  std::lock_guard<std::mutex> guard(pendingLock_);
  auto found = pending_.find(cseq);
  if (found == pending_.end()) return "";
  std::string method = found->second;
  pending_.erase(found);
  return method;
}

CameraSession::CameraSession(std::string id, const CameraQuirks& quirks, CameraRecord* record,
                             std::shared_ptr<CameraConnection> connection, std::string aggregateUrl)
    : id_(std::move(id)),
      quirks_(quirks),
      record_(record),
      connection_(std::move(connection)),
      aggregateUrl_(std::move(aggregateUrl)),
      lastActivity_(record->Now()) {}

// The media thread polls and sends on these sockets, so it has to end before they are closed. The
// sockets are closed through watched; rtpFd and rtcpFd are copies of descriptors in it.
CameraSession::~CameraSession() {
  Stop();
  for (auto& stream : streams_)
    for (auto& [fd, port] : stream->watched) CloseSocket(&fd);
}

CameraSession::Stream* CameraSession::StreamOf(int index) {
  for (auto& stream : streams_)
    if (stream->index == index) return stream.get();
  return nullptr;
}

// Returns the RTSP status: 455 when already playing or when this stream is set up, 461 when no
// offered transport is usable, 400 for a malformed channel pair, 453 when no UDP ports can be had.
// The stream is stored only on 200, so a refused SETUP may be tried again with another transport.
int CameraSession::Setup(int index, const std::string& transportHeader, std::string* transport) {
  std::lock_guard<std::mutex> guard(lock_);
  if (playing_ || StreamOf(index) != nullptr) return 455;
  std::vector<std::string> chosen;
  bool tcp = false;
  // The client lists transports by preference, and the first usable one wins. When UDP is refused,
  // "RTP/AVP,RTP/AVP/TCP" falls through to TCP, and UDP alone ends in 461.
  for (const std::string& spec : Split(transportHeader, ',')) {
    std::vector<std::string> params = Split(spec, ';');
    const bool isTcp = EqualsNoCase(params[0], "RTP/AVP/TCP");
    const bool isUdp = EqualsNoCase(params[0], "RTP/AVP") || EqualsNoCase(params[0], "RTP/AVP/UDP");
    if (isUdp && quirks_.setupTransport == SetupTransport::kRefuseUdp) continue;
    if (isTcp || isUdp) {
      chosen = params;
      tcp = isTcp;
      break;
    }
  }
  if (chosen.empty()) return 461;
  auto stream = std::make_unique<Stream>(index, RandomWord());
  // The xor with a nonzero constant guarantees that the announced SSRC differs from the one in the
  // packets.
  const uint32_t announcedSsrc =
      quirks_.setupSsrcDiffers ? stream->packets.Ssrc() ^ 0x5a5a5a5au : stream->packets.Ssrc();
  // The answer may cross over: a TCP request can get UDP and a UDP request can get channels,
  // depending on the quirk.
  const bool giveInterleaved = tcp ? quirks_.setupTransport != SetupTransport::kUdpForInterleaved
                                   : quirks_.setupTransport == SetupTransport::kInterleavedForUdp;
  if (giveInterleaved) {
    // RFC 2326 section 12.39: the server may pick the channels; the answer's are the ones used.
    int rtp = 2 * index;
    int rtcp = rtp + 1;
    const std::string asked = Parameter(chosen, "interleaved");
    if (tcp && !asked.empty() && !PortRange(asked, &rtp, &rtcp)) return 400;
    if (quirks_.otherChannels) {
      // Picks an even channel other than the one asked for. For stream 1, a request for 2-3 is
      // given 12-13, and a request for 6-7 is given 2-3.
      const int given = rtp == 2 * index ? 2 * index + 10 : 2 * index;
      rtp = given;
      rtcp = given + 1;
    }
    stream->interleaved = true;
    stream->rtpChannel = rtp;
    stream->rtcpChannel = rtcp;
    *transport = "RTP/AVP/TCP;unicast;interleaved=" + std::to_string(rtp) + "-" + std::to_string(rtcp) +
                 ";ssrc=" + Hex8(announcedSsrc);
  } else {
    std::vector<std::string> params = chosen;
    if (tcp) params.push_back("client_port=50000-50001");  // a UDP answer to a TCP request
    const int status = SetupUdp(*stream, params, transport);
    if (status != 200) return status;
    *transport += ";ssrc=" + Hex8(announcedSsrc);
  }
  streams_.push_back(std::move(stream));
  return 200;
}

// Opens the stream's sockets and writes the Transport answer. The port quirks alter what the
// answer says; the first pair stays bound and watched in each case, so RTCP sent to the usual port
// + 1 is still seen.
int CameraSession::SetupUdp(Stream& stream, const std::vector<std::string>& params, std::string* transport) {
  int clientRtp = 0;
  int clientRtcp = 0;
  if (!PortRange(Parameter(params, "client_port"), &clientRtp, &clientRtcp)) {
    record_->AddViolation("SETUP over UDP without client_port (RFC 2326 section 12.39)");
    return 461;
  }
  int rtpFd = -1;
  int nextFd = -1;
  int port = 0;
  if (!BindUdpPair(quirks_.ipv6, &rtpFd, &nextFd, &port)) return 453;
  stream.rtpFd = rtpFd;
  stream.rtcpFd = nextFd;
  stream.announcedRtcpPort = port + 1;
  // The RTP port must stay first: ReceiveUdp treats the others as RTCP ports.
  stream.watched = {{rtpFd, port}, {nextFd, port + 1}};
  std::string serverPort = ";server_port=" + std::to_string(port) + "-" + std::to_string(port + 1);
  switch (quirks_.serverPorts) {
    case ServerPorts::kPair:
      break;
    // Looks for an RTCP port that is not the RTP port + 1. The extra socket becomes the announced
    // one, while the old neighbour stays watched to reveal a client that assumes port + 1 instead
    // of reading server_port.
    case ServerPorts::kSpread: {
      int spread = 0;
      int fd = -1;
      for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        fd = BindUdp(quirks_.ipv6, 0, &spread);
        if (fd >= 0 && (spread == port + 1 || spread == port)) CloseSocket(&fd);
      }
      if (fd < 0) return 453;
      stream.watched.emplace_back(fd, spread);
      stream.rtcpFd = fd;
      stream.announcedRtcpPort = spread;
      serverPort = ";server_port=" + std::to_string(port) + "-" + std::to_string(spread);
      break;
    }
    case ServerPorts::kSingle:
      serverPort = ";server_port=" + std::to_string(port);
      break;
    case ServerPorts::kMissing:
      serverPort.clear();
      break;
    case ServerPorts::kZero:
      serverPort = ";server_port=0-0";
      break;
  }
  // Media goes to the address the RTSP connection came from, with the ports the client named.
  stream.clientRtp = WithPort(connection_->peer, clientRtp);
  stream.clientRtcp = WithPort(connection_->peer, clientRtcp);
  *transport =
      "RTP/AVP;unicast;client_port=" + std::to_string(clientRtp) + "-" + std::to_string(clientRtcp) + serverPort;
  return 200;
}

// A repeated PLAY returns 200 and leaves rtpInfo as the caller passed it; PLAY before any SETUP
// gets 455. playAt_ becomes the zero point for the due times of packets and reports.
int CameraSession::Play(const std::vector<std::string>& trackUrls, std::string* rtpInfo) {
  std::vector<Stream*> streams;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (streams_.empty()) return 455;
    if (playing_) return 200;
    playing_ = true;
    playAt_ = record_->Now();
    lastActivity_ = playAt_;
    // Plain pointers are copied so that the lock is not held while packets are sent. They stay
    // valid because streams live as long as the session.
    for (auto& stream : streams_) streams.push_back(stream.get());
  }
  rtpInfo->clear();
  for (Stream* stream : streams) {
    if (!rtpInfo->empty()) *rtpInfo += ",";
    // RTP-Info is built before the early frames below are taken, so it describes where each stream
    // starts.
    const std::string url = static_cast<size_t>(stream->index) < trackUrls.size() ? trackUrls[stream->index] : "";
    *rtpInfo += "url=" + url + ";seq=" + std::to_string(stream->packets.NextSeq()) +
                ";rtptime=" + std::to_string(stream->packets.FirstTimestamp());
  }
  const bool silent = quirks_.silentOverUdp && !streams.front()->interleaved;
  Stream* video = StreamOf(0);
  // These packets leave at once, whatever their due time, and are marked as sent before the
  // answer. The media thread later goes on from the same packet source.
  for (int i = 0; video != nullptr && !silent && i < quirks_.framesBeforePlayAnswer; ++i) {
    double due = 0;
    SendMedia(*video, video->packets.Next(&due), true);
  }
  return 200;
}

// The check keeps a repeated PLAY from starting a second thread.
void CameraSession::StartMedia() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!media_.joinable()) media_ = std::thread(&CameraSession::Run, this);
}

// The thread is moved out under the lock but joined without it, since Run takes the same lock and
// would otherwise never finish. Later calls find nothing to join. It must not be called from the
// media thread, which can't join itself.
void CameraSession::Stop() {
  stop_ = true;
  std::thread media;
  {
    std::lock_guard<std::mutex> guard(lock_);
    media.swap(media_);
    playing_ = false;
  }
  if (media.joinable()) media.join();
}

// Restarts the timeout that Run checks.
void CameraSession::Touch() {
  std::lock_guard<std::mutex> guard(lock_);
  lastActivity_ = record_->Now();
}

bool CameraSession::Expired() const {
  std::lock_guard<std::mutex> guard(lock_);
  return expired_;
}

bool CameraSession::Playing() const {
  std::lock_guard<std::mutex> guard(lock_);
  return playing_;
}

// An interleaved frame that the connection refuses is neither recorded nor counted for the
// reports.
void CameraSession::SendMedia(Stream& stream, const Bytes& packet, bool beforeAnswer) {
  if (stream.interleaved) {
    if (!connection_->Send(InterleavedFrame(stream.rtpChannel, packet.data(), packet.size()))) return;
  } else {
    sendto(stream.rtpFd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&stream.clientRtp.address),
           stream.clientRtp.length);
  }
  SentPacket sent;
  sent.stream = stream.index;
  // The mask drops the marker bit. Sequence number and SSRC are read from the packet itself, so
  // the record shows what was sent even after an SSRC change.
  sent.payloadType = packet[1] & 0x7f;
  sent.seq = static_cast<uint16_t>((packet[2] << 8) | packet[3]);
  sent.ssrc = (uint32_t{packet[8]} << 24) | (uint32_t{packet[9]} << 16) | (uint32_t{packet[10]} << 8) | packet[11];
  sent.length = packet.size();
  sent.hash = Fnv1a64(packet.data(), packet.size());
  sent.interleaved = stream.interleaved;
  sent.beforePlayAnswer = beforeAnswer;
  record_->AddSent(sent);
  ++stream.sent;
  // Sender reports count payload octets without the 12-byte RTP header.
  stream.octets += packet.size() - 12;
}

void CameraSession::SendReports(double elapsed) {
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  const double seconds = std::chrono::duration<double>(wall).count() + 2208988800.0;  // NTP era of 1900
  const auto ntpSeconds = static_cast<uint32_t>(seconds);
  // The part of a second in units of 1/2^32: half a second gives 2147483648.
  const auto ntpFraction =
      static_cast<uint32_t>((seconds - static_cast<double>(static_cast<uint64_t>(seconds))) * 4294967296.0);
  for (auto& stream : streams_) {
    // The RTCP length counts 32-bit words minus one: 28 bytes are 7 words, so 6.
    Bytes report = {0x80, 200, 0, 6};  // RFC 3550 section 6.4.1, no report blocks
    PutWord(report, stream->packets.Ssrc());
    PutWord(report, ntpSeconds);
    PutWord(report, ntpFraction);
    // The RTP time of the same instant as the NTP time above, which lets a receiver line up the
    // streams. At a clock of 90000, two seconds after PLAY add 180000.
    PutWord(report, stream->packets.FirstTimestamp() + static_cast<uint32_t>(elapsed * stream->packets.ClockRate()));
    PutWord(report, static_cast<uint32_t>(stream->sent));
    PutWord(report, static_cast<uint32_t>(stream->octets));
    const std::string cname = "camera@scripted";
    Bytes sdes = {0x81, 202, 0, 0};  // RFC 3550 section 6.5, one chunk with the CNAME
    PutWord(sdes, stream->packets.Ssrc());
    sdes.push_back(1);
    sdes.push_back(static_cast<uint8_t>(cname.size()));
    sdes.insert(sdes.end(), cname.begin(), cname.end());
    // At least one zero must end the item list, even if the size is already a multiple of four.
    // Here 8 + 2 + 15 = 25 bytes grow to 28, and the length field becomes 6.
    do sdes.push_back(0);
    while (sdes.size() % 4 != 0);
    sdes[3] = static_cast<uint8_t>(sdes.size() / 4 - 1);
    report.insert(report.end(), sdes.begin(), sdes.end());
    if (stream->interleaved)
      connection_->Send(InterleavedFrame(stream->rtcpChannel, report.data(), report.size()));
    else
      sendto(stream->rtcpFd, report.data(), report.size(), 0,
             reinterpret_cast<const sockaddr*>(&stream->clientRtcp.address), stream->clientRtcp.length);
  }
}

void CameraSession::SendServerRequests() {
  // RFC 2326 section 10: OPTIONS, GET_PARAMETER and ANNOUNCE may go from the server to the
  // client, with the server's own CSeq; the client answers each.
  const std::string sdp = "v=0\r\no=- 1604 2 IN IP4 127.0.0.1\r\ns=Scripted camera\r\nt=0 0\r\n";
  // Each expectation is registered before its request is sent, because the answer may be read on
  // another thread before Send returns.
  connection_->ExpectAnswer(1, "OPTIONS");
  connection_->Send(FormatRequest("OPTIONS", "*", {{"CSeq", "1"}}));
  connection_->ExpectAnswer(2, "GET_PARAMETER");
  connection_->Send(FormatRequest("GET_PARAMETER", aggregateUrl_,
                                  {{"CSeq", "2"}, {"Session", id_}, {"Content-Type", "text/parameters"}},
                                  "position\r\n"));
  connection_->ExpectAnswer(3, "ANNOUNCE");
  connection_->Send(FormatRequest("ANNOUNCE", aggregateUrl_,
                                  {{"CSeq", "3"}, {"Session", id_}, {"Content-Type", "application/sdp"}}, sdp));
  record_->AddEvent("server requests sent");
}

// Checks one datagram or frame and records it as RTCP. What doesn't look like RTCP in its first
// bytes is dropped silently. A broken compound is a violation at an RTCP place and is ignored at
// an RTP place; at an RTCP place it is still recorded, with the types read up to the fault.
void CameraSession::NoteRtcp(Stream* stream, bool interleaved, int where, bool announced, bool rtcpPlace,
                             const uint8_t* data, size_t length) {
  // RFC 3550 section 6.1 and appendix A.2: version 2, the first packet SR or RR, lengths that
  // add up to the compound. Anything else on an RTCP port is a hole punch or stray.
  if (length < 4 || (data[0] >> 6) != 2 || data[1] < 192 || data[1] > 223) return;
  SeenRtcp seen;
  seen.stream = stream != nullptr ? stream->index : -1;
  seen.interleaved = interleaved;
  seen.where = where;
  seen.atAnnounced = announced;
  seen.at = record_->Now();
  size_t at = 0;
  bool valid = data[1] == 200 || data[1] == 201;
  while (valid && at + 4 <= length) {
    const size_t words = (data[at + 2] << 8) | data[at + 3];
    // A length field of 6 means 7 words, or 28 bytes.
    const size_t size = 4 * (words + 1);
    if ((data[at] >> 6) != 2 || at + size > length) {
      valid = false;
      break;
    }
    const int type = data[at + 1];
    seen.types.push_back(type);
    // Report blocks start after the sender information in an SR (28 bytes) and after the two SSRC
    // words' worth of header in an RR (8 bytes). Other types get no blocks.
    const size_t blocksAt = type == 200 ? 28 : type == 201 ? 8 : size;
    const int count = data[at] & 0x1f;
    // The count comes from the client, so the size check keeps a block from being read past its
    // packet.
    for (int i = 0; i < count && (type == 200 || type == 201) && blocksAt + 24 * (i + 1) <= size; ++i) {
      const uint8_t* block = data + at + blocksAt + 24 * i;
      seen.reportedSsrcs.push_back((uint32_t{block[0]} << 24) | (uint32_t{block[1]} << 16) | (uint32_t{block[2]} << 8) |
                                   block[3]);
    }
    at += size;
  }
  // At an RTP port or channel only a valid compound is taken for (misdirected) RTCP: RTP and
  // hole punches may look like RTCP in their first two bytes.
  if ((!valid || at != length) && !rtcpPlace) return;
  // Leftover bytes also count as broken: 30 bytes with one 28-byte packet stop at 28, which is not
  // the length.
  if (!valid || at != length) {
    std::string head;
    // Two digits, a space and the terminating null.
    char hex[4];
    for (size_t i = 0; i < length && i < 16; ++i) {
      std::snprintf(hex, sizeof hex, "%02x ", data[i]);
      head += hex;
    }
    record_->AddViolation("RTCP compound not valid by RFC 3550 appendix A.2 at " +
                          std::string(interleaved ? "channel " : "port ") + std::to_string(where) + " (" +
                          std::to_string(length) + " bytes: " + head + ")");
  }
  record_->AddRtcp(seen);
}

// A channel that belongs to no stream is passed on with a null target and recorded as stream -1 if
// it holds valid RTCP. For channels, the RTCP place and the announced place are the same, hence
// the flag given twice.
void CameraSession::ClientFrame(int channel, const std::vector<uint8_t>& data) {
  Stream* target = nullptr;
  bool announced = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& stream : streams_) {
      if (stream->interleaved && stream->rtcpChannel == channel) {
        target = stream.get();
        announced = true;
      } else if (stream->interleaved && stream->rtpChannel == channel) {
        target = stream.get();
      }
    }
  }
  NoteRtcp(target, true, channel, announced, announced, data.data(), data.size());
}

// Also paces the media loop: with interleaved streams there is nothing to poll, and the call just
// waits for the timeout.
void CameraSession::ReceiveUdp(int timeoutMs) {
  std::vector<pollfd> fds;
  // Runs parallel to fds, so entry i names the stream and port of descriptor i.
  std::vector<std::pair<Stream*, int>> owners;
  for (auto& stream : streams_)
    for (auto& [fd, port] : stream->watched) {
      fds.push_back({fd, POLLIN, 0});
      owners.emplace_back(stream.get(), port);
    }
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  uint8_t buffer[2048];
  for (size_t i = 0; i < fds.size(); ++i) {
    if ((fds[i].revents & POLLIN) == 0) continue;
    // MSG_DONTWAIT keeps the media thread from blocking if the datagram is gone by the time it is
    // read.
    const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) continue;
    Stream* stream = owners[i].first;
    const int port = owners[i].second;
    NoteRtcp(stream, false, port, port == stream->announcedRtcpPort, port != stream->watched.front().second, buffer,
             static_cast<size_t>(n));
  }
}

void CameraSession::Run() {
  const bool silent = quirks_.silentOverUdp && !streams_.front()->interleaved;
  // 60 seconds is the RFC 2326 default when the Session header names no timeout.
  const double timeout = quirks_.timeoutInSession ? quirks_.sessionTimeout : 60.0;
  double nextReport = 0;
  size_t videoSent = 0;
  size_t audioSent = 0;
  while (!stop_) {
    const double now = record_->Now();
    const double elapsed = now - playAt_;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Play and Touch are what move lastActivity_; RTCP received here does not, so a client that
      // sends nothing else lets the session expire.
      if (now - lastActivity_ > timeout) {
        expired_ = true;
        playing_ = false;
      }
    }
    if (Expired()) {
      record_->AddEvent("session " + id_ + " expired: no request named it for " + std::to_string(timeout) + " s");
      return;
    }
    for (auto& stream : streams_) {
      // Sends whatever is due by now, so a late round catches up. A packet taken too early waits
      // in due for a later round, because it has already been drawn from the source.
      while (!silent && !stop_) {
        if (!stream->due) stream->due = stream->packets.Next(&stream->dueAt);
        if (stream->dueAt > elapsed) break;
        const bool video = stream->index == 0;
        // Goes out once, ahead of the sixth regular audio packet. Raising audioSent ends the
        // condition, and the regular packet stays in due for the next turn.
        if (!video && quirks_.bigFrame && stream->interleaved && audioSent == 5) {
          SendMedia(*stream, stream->packets.Big(kBigFrameLength), false);
          ++audioSent;
          continue;
        }
        SendMedia(*stream, *stream->due, false);
        // Packets 0, 10, 20 and so on are followed by a copy on the unknown channel with another
        // payload type and the marker bit kept. The copy is not entered in the record.
        if (video && quirks_.framesOnUnknownChannel && stream->interleaved && videoSent % 10 == 0) {
          Bytes stray = *stream->due;
          stray[1] = static_cast<uint8_t>((stray[1] & 0x80) | 111);
          connection_->Send(InterleavedFrame(kUnknownChannel, stray.data(), stray.size()));
        }
        stream->due.reset();
        if (video) {
          ++videoSent;
          // Happens after due is cleared, so the next packet already comes from the restarted
          // source. Frames sent before the PLAY answer don't count towards the limit.
          if (quirks_.ssrcChangeAfter > 0 && videoSent == static_cast<size_t>(quirks_.ssrcChangeAfter)) {
            stream->packets.Restart(RandomWord());
            record_->AddEvent("video SSRC changed");
          }
          if (quirks_.serverRequests && videoSent == 20) SendServerRequests();
        } else {
          ++audioSent;
        }
      }
    }
    // The first report follows the first round of media. Adding 1.0 instead of restarting from
    // elapsed keeps the schedule from drifting.
    if (!silent && quirks_.sendRtcp && elapsed >= nextReport) {
      SendReports(elapsed);
      nextReport += 1.0;
    }
    ReceiveUdp(5);
  }
}

}  // namespace rtsp_camera
