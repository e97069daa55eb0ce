// The RTP device tests' own side: a plain UDP receiver, the RTP header read from the RFC,
// the NAL units of an Annex B stream, background processes (ffmpeg, GStreamer) with bounded
// waits, and the recorder login through curl.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devicesim/rtp_device.h"

namespace rtptest {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;

struct Datagram {
  Bytes bytes;
  std::string from;
  int fromPort = 0;
};

class UdpReceiver {
 public:
  UdpReceiver() = default;
  ~UdpReceiver();
  UdpReceiver(const UdpReceiver&) = delete;
  UdpReceiver& operator=(const UdpReceiver&) = delete;
  // Bound to the family's any address at `port` (0: ephemeral); joins `group` on `interface`.
  bool Open(int family, int port, const std::string& group = "", const std::string& interface = "");
  int Port() const;
  bool Receive(Datagram* datagram, milliseconds timeout);
  // Every datagram until `quiet` passes without one or `limit` is reached.
  std::vector<Datagram> ReceiveAll(milliseconds quiet, size_t limit = 1000000);
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// RFC 3550 section 5.1, read by the test.
struct RtpFields {
  bool valid = false;  // 12 bytes at least, version 2, CSRCs and extension inside
  int version = 0;
  bool padding = false;
  bool extension = false;
  int csrcCount = 0;
  bool marker = false;
  int payloadType = 0;
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
  uint32_t ssrc = 0;
  uint16_t extensionProfile = 0;
  Bytes extensionData;  // the words after the extension head
  size_t payloadOffset = 0;
};
RtpFields ReadRtp(const Bytes& packet);
Bytes PayloadOf(const Bytes& packet);

// The NAL units of an Annex B stream without their start codes and trailing zero bytes.
std::vector<Bytes> NalUnits(const Bytes& stream);
Bytes ReadFile(const std::string& path);
std::string MediaFile(const std::string& name);

// An even port whose pair is free on loopback (of the family) at the time of asking.
int FreePortPair(int family = 2);
// Until some other socket holds the UDP port (a receiver started in the background).
bool WaitUntilPortHeld(int port, milliseconds timeout);

// A program run in the background through the shell (exec: the program is the process), its
// output to a file. Ended (its process group) when it outlives this object.
class Background {
 public:
  explicit Background(const std::string& command);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // True when it ended within `timeout`; then `exit` is its exit status.
  bool Wait(milliseconds timeout, int* exit);
  // SIGINT to its process group, as a user's Ctrl-C.
  void Interrupt();
  std::string Output() const;

 private:
  int pid_ = -1;
  std::string log_;
  bool done_ = false;
};

// name=value words of a line ("rtcp valid=1 ssrc=5").
std::map<std::string, std::string> Words(const std::string& line);
// Lines of `text` that begin with `kind` and a space, as their words.
std::vector<std::map<std::string, std::string>> LinesOf(const std::string& text, const std::string& kind);

// The recorder login as a receiver makes it (login page for the key, credentials scrambled
// under it): the session identifier, empty on failure.
std::string LogIn(const devicesim::RtpDevice& device, const std::string& user = "ADMIN",
                  const std::string& password = "80706");

// Starts a stream of `codec` from `device` to host:port without HTTP.
bool StreamTo(devicesim::RtpDevice& device, int port, devicesim::RtpCodec codec = devicesim::RtpCodec::kH264,
              const std::string& host = "127.0.0.1");

// The python3 that has GStreamer's introspection bindings (empty when there is none).
std::string PythonWithGstreamer();
// The command line of support/gst_rtp_receive.py: rtpbin at `port` with `caps` and `depay`,
// the depayloaded stream into `out`, `options` after them ("--rtcp-port N ...").
std::string GstReceiver(int port, const std::string& caps, const std::string& depay, const std::string& out,
                        const std::string& options);
inline constexpr const char* kH264Caps = "application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload=96";
inline constexpr const char* kH264Depay = "rtph264depay ! video/x-h264,stream-format=byte-stream,alignment=nal";

}  // namespace rtptest
