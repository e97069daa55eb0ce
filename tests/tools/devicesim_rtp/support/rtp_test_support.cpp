/*
 * Gives the RTP device tests their surroundings: sockets that take the packets, parsers for what
 * arrives, background processes and a login over HTTP. A test can pick a port with FreePortPair,
 * open a UdpReceiver on it, start the device with StreamTo, and hand the received bytes to ReadRtp
 * or PayloadOf. For an external receiver, GstReceiver builds a command line, Background runs it
 * with its output in a temporary file, and LinesOf turns that output into name=value maps. Port
 * searches and waits are bounded, and the caller has to check the result.
 */
#include "rtp_test_support.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "curl_client.h"

namespace rtptest {

namespace {

// Network byte order, with no bounds check: the caller makes sure that at + 1 lies inside b. The
// bytes 0x12 0x34 give 0x1234.
uint16_t Be16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
uint32_t Be32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The zeroed storage is already the wildcard address of either family, so just family and port are
// filled in. The length must match the family, since bind takes it along with the address.
sockaddr_storage Any(int family, int port, socklen_t* length) {
  sockaddr_storage storage{};
  if (family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    *length = sizeof(sockaddr_in);
  } else {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    *length = sizeof(sockaddr_in6);
  }
  return storage;
}

// Probes by binding and closing at once, so the answer holds just for that moment. SO_REUSEADDR
// stays unset, so that a port another socket holds makes the bind fail.
bool CanBind(int family, int port) {
  const int fd = socket(family, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  socklen_t length = 0;
  const sockaddr_storage address = Any(family, port, &length);
  const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return ok;
}

}  // namespace

UdpReceiver::~UdpReceiver() {
  if (fd_ >= 0) close(fd_);
}

bool UdpReceiver::Open(int family, int port, const std::string& group, const std::string& interface) {
  fd_ = socket(family, SOCK_DGRAM, 0);
  if (fd_ < 0) return false;
  const int on = 1;
  const int buffer = 4 << 20;
  // Asks for 4 MiB so that a burst of packets can wait in the kernel while the test is busy. The
  // kernel may grant less, and the test goes on with what it gets.
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  // Without this an IPv6 wildcard socket can also claim the IPv4 port, and receivers of both
  // families could not share one port number.
  if (family == AF_INET6) setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  // Has to come before bind. It lets several receivers of a multicast group share the port, while
  // a unicast receiver still fails on a port in use.
  if (!group.empty()) setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  socklen_t length = 0;
  const sockaddr_storage address = Any(family, port, &length);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
  if (group.empty()) return true;
  // Index 0 leaves the choice of interface to the kernel's routing.
  const unsigned index = interface.empty() ? 0 : if_nametoindex(interface.c_str());
  if (family == AF_INET) {
    ip_mreqn request{};
    inet_pton(AF_INET, group.c_str(), &request.imr_multiaddr);
    request.imr_ifindex = static_cast<int>(index);
    return setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
  }
  ipv6_mreq request{};
  inet_pton(AF_INET6, group.c_str(), &request.ipv6mr_multiaddr);
  request.ipv6mr_interface = index;
  return setsockopt(fd_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

// Asks the kernel, so it also gives the real number after Open was called with port 0.
int UdpReceiver::Port() const {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&storage), &length);
  return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);  // same offset in sockaddr_in6
}

// A timeout and a poll error both give false. A datagram without payload still counts as received
// and leaves bytes empty.
bool UdpReceiver::Receive(Datagram* datagram, milliseconds timeout) {
  pollfd fd{fd_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
  // Larger than any UDP payload, so recvfrom cannot cut a datagram short.
  uint8_t buffer[65536];
  sockaddr_storage from{};
  socklen_t length = sizeof from;
  const ssize_t got = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
  if (got < 0) return false;
  datagram->bytes.assign(buffer, buffer + got);
  char text[INET6_ADDRSTRLEN] = {};
  if (from.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&from);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    datagram->fromPort = ntohs(in->sin_port);
  } else {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&from);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    datagram->fromPort = ntohs(in6->sin6_port);
  }
  datagram->from = text;
  return true;
}

// The quiet time starts anew with each datagram, so a steady stream is ended by the limit alone.
std::vector<Datagram> UdpReceiver::ReceiveAll(milliseconds quiet, size_t limit) {
  std::vector<Datagram> all;
  Datagram datagram;
  while (all.size() < limit && Receive(&datagram, quiet)) all.push_back(datagram);
  return all;
}

// Fields are filled in as they are read, and valid is set last: a packet that fails a later check
// still shows its version or sequence. With 2 CSRCs and an extension of 3 words, the payload
// starts at 12 + 8 + 4 + 12 = 36.
RtpFields ReadRtp(const Bytes& p) {
  RtpFields f;
  if (p.size() < 12) return f;
  f.version = p[0] >> 6;
  f.padding = (p[0] & 0x20) != 0;
  f.extension = (p[0] & 0x10) != 0;
  f.csrcCount = p[0] & 0x0F;
  f.marker = (p[1] & 0x80) != 0;
  f.payloadType = p[1] & 0x7F;
  f.sequence = Be16(p, 2);
  f.timestamp = Be32(p, 4);
  f.ssrc = Be32(p, 8);
  size_t at = 12 + 4 * static_cast<size_t>(f.csrcCount);
  if (f.version != 2 || at > p.size()) return f;
  if (f.extension) {
    if (at + 4 > p.size()) return f;
    f.extensionProfile = Be16(p, at);
    const size_t words = Be16(p, at + 2);
    if (at + 4 + 4 * words > p.size()) return f;
    f.extensionData.assign(p.begin() + static_cast<long>(at + 4), p.begin() + static_cast<long>(at + 4 + 4 * words));
    at += 4 + 4 * words;
  }
  f.payloadOffset = at;
  f.valid = true;
  return f;
}

// Padding is not removed: when the padding bit is set, those octets are still at the end of the
// result.
Bytes PayloadOf(const Bytes& packet) {
  const RtpFields f = ReadRtp(packet);
  return f.valid ? Bytes(packet.begin() + static_cast<long>(f.payloadOffset), packet.end()) : Bytes();
}

std::vector<Bytes> NalUnits(const Bytes& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      starts.push_back(i + 3);
      // Together with the loop's own step this moves past the three bytes of the start code.
      i += 2;
    }
  }
  std::vector<Bytes> units;
  for (size_t n = 0; n < starts.size(); ++n) {
    // Cuts before the next 00 00 01; the loop below then drops trailing zeros, among them the
    // first byte of a four-byte start code. In 00 00 00 01 65 88 00 00 00 01 41 the first unit
    // starts at 4, its end goes from 7 to 6, and 65 88 is left.
    size_t end = n + 1 < starts.size() ? starts[n + 1] - 3 : s.size();
    while (end > starts[n] && s[end - 1] == 0) --end;
    units.emplace_back(s.begin() + static_cast<long>(starts[n]), s.begin() + static_cast<long>(end));
  }
  return units;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MediaFile(const std::string& name) { return devicesim::DefaultRtpMediaFolder() + "/" + name; }

// The kernel proposes ports until an even one has a free neighbour above it, for RTP and RTCP.
// Nothing stays reserved on return, and 0 means that 200 attempts found no pair.
int FreePortPair(int family) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int fd = socket(family, SOCK_DGRAM, 0);
    socklen_t length = 0;
    sockaddr_storage address = Any(family, 0, &length);
    bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // Closed before the check, as CanBind would otherwise collide with this very socket.
    close(fd);
    if (port % 2 == 0 && port < 65000 && CanBind(family, port) && CanBind(family, port + 1)) return port;
  }
  return 0;
}

// Trying to bind shows the holder without sending it a packet. One family being taken is enough,
// since the receiver may listen on either.
bool WaitUntilPortHeld(int port, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!CanBind(AF_INET, port) || !CanBind(AF_INET6, port)) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

Background::Background(const std::string& command) {
  // mkstemp writes the unique name into this array, so it must be writable and not a pointer to a
  // literal.
  char pattern[] = "/tmp/rtp-background-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd >= 0) close(fd);
  log_ = pattern;
  // Made before the fork: the child of a threaded process may only exec.
  const std::string line = "exec " + command + " > '" + log_ + "' 2>&1";
  pid_ = fork();
  if (pid_ == 0) {
    // Parent and child both set the group, so it exists whichever runs first and a signal to -pid_
    // finds it.
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    // Reached just when execl fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  if (pid_ > 0) setpgid(pid_, pid_);
}

// The negative pid reaches the whole group, helpers included, and waitpid then collects the child.
// After a successful Wait the pid may belong to another process, so done_ prevents the kill.
Background::~Background() {
  if (pid_ > 0 && !done_) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::remove(log_.c_str());
}

// The status is checked before the deadline, so a zero timeout still notices a finished program.
// Death by a signal gives -1; once done_ is set, further calls return true and leave exit
// untouched.
bool Background::Wait(milliseconds timeout, int* exit) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0 && !done_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      done_ = true;
      *exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return done_;
}

void Background::Interrupt() {
  if (pid_ > 0 && !done_) kill(-pid_, SIGINT);
}

std::string Background::Output() const {
  const Bytes bytes = ReadFile(log_);
  return std::string(bytes.begin(), bytes.end());
}

// Splits at the first equals sign, so a=b=c gives a the value b=c. Words without one are dropped,
// and the last of repeated names wins.
std::map<std::string, std::string> Words(const std::string& line) {
  std::map<std::string, std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    const size_t equals = word.find('=');
    if (equals != std::string::npos) words[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return words;
}

std::vector<std::map<std::string, std::string>> LinesOf(const std::string& text, const std::string& kind) {
  std::vector<std::map<std::string, std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The added space makes the kind a whole word: rtcp does not match a line that starts with
    // rtcpx.
    if (line.rfind(kind + " ", 0) == 0) lines.push_back(Words(line));
  }
  return lines;
}

// The key is read from the script in the login page, and both credentials are scrambled under that
// same key, which goes back with them.
std::string LogIn(const devicesim::RtpDevice& device, const std::string& user, const std::string& password) {
  const std::string page = qmxtest::Curl(device.Url(std::string(devicesim::DevicePaths::kLoginPage) + "?UID=-1&TEMP=1")).Text();
  const std::string marker = "\t\t\tvar strKey = \"";
  const size_t at = page.find(marker);
  if (at == std::string::npos) return {};
  const size_t from = at + marker.size();
  const std::string key = page.substr(from, page.find('"', from) - from);
  const std::string answer =
      qmxtest::Curl(device.Url(std::string(devicesim::DevicePaths::kLogin) + "?USER=" + devicesim::ScrambleForDevice(user, key) +
                               "&PASS=" + devicesim::ScrambleForDevice(password, key) + "&KEY=" + key + "&TEMP=1"))
          .Text();
  // An answer of UID=12 gives 12; atoi stops at the first character that is not a digit.
  return answer.rfind("UID=", 0) == 0 ? std::to_string(std::atoi(answer.c_str() + 4)) : std::string();
}

bool StreamTo(devicesim::RtpDevice& device, int port, devicesim::RtpCodec codec, const std::string& host) {
  devicesim::RtpStreamRequest request;
  request.destination = host;
  request.port = port;
  request.codec = codec;
  std::string error;
  const bool started = device.StartStream(request, &error);
  if (!started) std::fprintf(stderr, "stream to %s:%d: %s\n", host.c_str(), port, error.c_str());
  return started;
}

std::string PythonWithGstreamer() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string check = std::string(python) + " -c 'import gi; gi.require_version(\"GstRtp\", \"1.0\")' 2>/dev/null";
    if (std::system(check.c_str()) == 0) return python;
  }
  return {};
}

}  // namespace rtptest

namespace rtptest {

// The single quotes keep the shell from splitting caps and depay at spaces or acting on their
// exclamation marks, so these values must not contain a single quote. The options are left
// unquoted to become separate arguments.
std::string GstReceiver(int port, const std::string& caps, const std::string& depay, const std::string& out,
                        const std::string& options) {
  return PythonWithGstreamer() + " '" DEVICESIM_RTP_GST_RECEIVER "' --port " + std::to_string(port) + " --caps '" + caps +
         "' --depay '" + depay + "' --out '" + out + "' " + options;
}

}  // namespace rtptest
