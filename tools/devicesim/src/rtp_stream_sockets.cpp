// The sockets of a stream: the RTP and RTCP pair (the receiver's own ports, or a pair of the
// device's) and the second source, made in the device's network namespace.
#include "rtp_stream.h"

namespace devicesim {

bool RtpStream::OpenSockets(std::string* error) {
  const UdpAddress& destination = setup_.destination;
  const bool multicast = destination.IsMulticast();
  bool mirror = config_.rtcpPorts == RtcpPorts::kMirror;
  if (config_.rtcpPorts == RtcpPorts::kAuto) {
    mirror = !config_.networkNamespace.empty() || (!multicast && !IsLocalAddress(destination));
  }
  const bool mirrored = mirror && OpenMirrored();
  if (!mirrored && !OpenOwnPair()) {
    *error = "cannot bind the stream's RTP and RTCP sockets";
    return false;
  }
  // The second source: another loopback address towards an IPv4 loopback receiver, else the
  // first socket's address with a port of its own.
  std::string secondHost = config_.secondSourceAddress;
  if (secondHost.empty() && destination.Family() == AF_INET && destination.IsLoopback() && config_.bindAddress.empty()) {
    secondHost = "127.0.0.2";
  }
  UdpAddress secondLocal = LocalAddress(secondHost, 0);
  if (secondLocal.Host() == AnyAddress(destination.Family(), 0).Host()) secondLocal = LocalAddress(config_.bindAddress, 0);
  if (!second_.Open(secondLocal, false)) {
    *error = "cannot bind the second source socket at " + secondLocal.Host();
    return false;
  }
  if (multicast) {
    const int ttl = setup_.request.ttl >= 0 ? setup_.request.ttl : config_.multicastTtl;
    for (UdpSocket* socket : {&rtp_, &rtcp_, &second_}) {
      if (!socket->SetMulticastSending(destination.Family(), ttl, config_.multicastInterface)) {
        *error = "cannot set up multicast sending on " + config_.multicastInterface;
        return false;
      }
    }
  }
  std::lock_guard<std::mutex> guard(state_);
  info_.mirrored = mirrored;
  const UdpAddress bound = LocalAddress(config_.bindAddress, 0);
  info_.localAddress = bound.Host() == AnyAddress(destination.Family(), 0).Host() ? "" : bound.Host();
  info_.localRtpPort = rtp_.LocalAddress().Port();
  info_.localRtcpPort = rtcp_.LocalAddress().Port();
  const UdpAddress secondBound = second_.LocalAddress();
  info_.secondAddress = secondLocal.Host() == AnyAddress(destination.Family(), 0).Host() ? "" : secondBound.Host();
  info_.secondPort = secondBound.Port();
  return true;
}

// `host` at `port` when it is an address of the destination's family, else that family's any
// address.
UdpAddress RtpStream::LocalAddress(const std::string& host, int port) const {
  UdpAddress named;
  if (!host.empty() && ResolveUdp(host, port, &named) && named.Family() == setup_.destination.Family()) return named;
  return AnyAddress(setup_.destination.Family(), port);
}

// The receiver's own port pair, at the device's address: where a receiver on another host
// sends its reports (and, in multicast, the group at the port above).
bool RtpStream::OpenMirrored() {
  const UdpAddress& destination = setup_.destination;
  const bool multicast = destination.IsMulticast();
  UdpAddress local = LocalAddress(config_.bindAddress, destination.Port());
  UdpAddress control = local;
  control.SetPort(destination.Port() + 1);
  if (rtp_.Open(local, multicast) && rtcp_.Open(control, multicast) &&
      (!multicast || rtcp_.Join(destination, config_.multicastInterface))) {
    return true;
  }
  rtp_.Close();
  rtcp_.Close();
  return false;
}

// An even port and the odd one above it, of the device's own.
bool RtpStream::OpenOwnPair() {
  UdpAddress local = LocalAddress(config_.bindAddress, 0);
  if (config_.localPort > 0) {
    UdpAddress fixed = local;
    fixed.SetPort(config_.localPort);
    UdpAddress control = local;
    control.SetPort(config_.localPort + 1);
    if (rtp_.Open(fixed, false) && rtcp_.Open(control, false)) return true;
    rtp_.Close();
  }
  for (int attempt = 0; attempt < 64; ++attempt) {
    if (!rtp_.Open(local, false)) return false;
    const int port = rtp_.LocalAddress().Port();
    UdpAddress control = local;
    control.SetPort(port + 1);
    if (port % 2 == 0 && port < 65535 && rtcp_.Open(control, false)) return true;
    rtp_.Close();
  }
  // No pair: any two ports.
  UdpAddress control = local;
  return rtp_.Open(local, false) && rtcp_.Open(control, false);
}

}  // namespace devicesim
