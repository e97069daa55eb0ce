// A simulated recorder or camera that streams over RTP, as the RTP receivers meet it: the
// recorder's login (login page with its key, scrambled credentials, session identifiers) or the
// camera's Basic authorization, the parameter page, the stream set-up and start requests with
// the port parameter, keep-alive, live stop and logout, the device commands; on a start request
// it sends RTP from elementary streams that ffmpeg made (H.264 as RFC 6184 packs it, MPEG-4
// Visual as RFC 6416 / RFC 3016, G.711 mu-law and G.726 as RFC 3551) to the announced port, or
// to a multicast group, in real time, with RTCP sender reports to the port above, and it records
// the RTCP reports that come back. Switches give the faults of field devices. Tests run it
// in-process; `lumora-devicesim --rtp` runs it standalone.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devicesim/device_simulator.h"

namespace devicesim {

enum class RtpCodec { kH264, kMpeg4, kPcmu, kG726_16, kG726_24, kG726_32, kG726_40 };

// "h264", "mpeg4", "pcmu", "g726-16" ... "g726-40".
const char* RtpCodecName(RtpCodec codec);
// Those names, and the devices' words for them ("H264", "MPEG4", "G711", "G726-32"), in any case.
bool ParseRtpCodec(const std::string& text, RtpCodec* codec);
// The RTP clock: 90 kHz for video, 8 kHz for sound.
uint32_t RtpClockRate(RtpCodec codec);
// The payload type a stream of this codec carries unless told otherwise: 96 H.264, 98 MPEG-4,
// 0 mu-law (static, RFC 3551), 97 G.726 (dynamic).
int DefaultPayloadType(RtpCodec codec);

// The folder of the elementary streams made at build time (tools/devicesim/media), and the
// stream a codec sends from by default: H.264 baseline 320x240, MPEG-4 352x288, 4 s of a tone
// sweep (25 fps, 50 frames per pass).
std::string DefaultRtpMediaFolder();
std::string DefaultRtpMediaFile(RtpCodec codec);

// What a stream of one codec sends.
struct RtpSource {
  std::string file;              // empty: DefaultRtpMediaFile
  int payloadType = -1;          // -1: DefaultPayloadType
  // Video: access units a second. 0: from NAME.pts beside the file (its spacing), else 25. The
  // RTP time stamps are the presentation times of NAME.pts (B-frames), scaled to this rate.
  double framesPerSecond = 0;
};

// Where the camera header extension goes: on no packet, on the first packet of each access
// unit (or each sound packet), or on every packet.
enum class RtpExtension { kOff, kFirstPacketOfUnit, kEveryPacket };

// One item of the header extension: 16-bit type, 16-bit length counting its 4-byte head, value.
struct RtpExtensionItem {
  uint16_t type = 0;
  std::vector<uint8_t> value;
};

// Which local ports carry a stream's RTP and RTCP. The receivers send their reports to the
// device's address at their own RTP port + 1, so a device hears them only where it holds that
// port: kMirror sends RTP from the receiver's port and binds its RTCP socket at the port above
// (in multicast: joins the group there); kOwn uses an even/odd pair of its own (reports that a
// receiver addresses to the device's port + 1 then reach only what holds that port). kAuto
// mirrors when the device has a network namespace of its own or, in unicast, when the
// destination is not an address of this host; else kOwn, and falls back to kOwn when a
// mirrored port cannot be bound.
enum class RtcpPorts { kAuto, kMirror, kOwn };

struct RtpDeviceConfig {
  DeviceKind kind = DeviceKind::kRecorder;
  // HTTP.
  std::string host = "127.0.0.1";
  int port = 0;                  // 0: an ephemeral port
  bool tls = false;
  std::string user;              // empty: "ADMIN" (recorder) or "admin" (camera)
  std::string password = "80706";
  std::string loginKey = "7d1f3a9c";
  bool sessionOnLoginPage = false;
  std::string model = "KO-R1600";
  std::vector<std::pair<std::string, std::string>> settings;  // more parameter-page lines
  std::string portParamName;     // empty: "PORT" (recorder) or "my_port" (camera)
  int commandStatus = 200;       // 200 with a text, or 204, for keep-alive, stop and commands
  // The keep-alive deadline: streams of a session (camera: of a requesting address) that sent
  // no keep-alive or start for this long end with a BYE. 0: never.
  int keepAliveTimeoutSeconds = 0;

  // Media: channel n (the recorder's "CAM=n") sends codec channels[n - 1]; a request may name
  // the codec itself.
  std::vector<RtpCodec> channels = {RtpCodec::kH264};
  std::map<RtpCodec, RtpSource> sources;
  // Packets.
  size_t mtu = 1400;             // largest RTP packet, header and extension included
  bool stapA = false;            // H.264: small NAL units of an access unit share STAP-A packets
  int audioSamplesPerPacket = 160;  // 20 ms at 8 kHz; a multiple of 8
  double speed = 1.0;            // media seconds per second of wall clock; 0: as fast as sockets take
  int passes = -1;               // passes over the source; then a last SR and BYE. -1: endless
  uint32_t ssrc = 0;             // 0: random
  int firstSequence = -1;        // -1: random
  int64_t firstTimestamp = -1;   // -1: random
  RtpExtension extension = RtpExtension::kOff;
  std::vector<RtpExtensionItem> extensionItems;  // empty: the time item 7, channel 4, 12 = 1
  uint16_t extensionProfile = 0x1000;
  bool extensionPadItems = true;  // each item padded to 4 bytes (its length counts the padding)
  int timeZoneMinutes = 540;     // the time item's offset
  // RTCP.
  int rtcpIntervalMs = 5000;     // mean; each interval is drawn from 0.5 to 1.5 times it
  std::string cname;             // empty: "device@" + host
  RtcpPorts rtcpPorts = RtcpPorts::kAuto;
  // The device's own pair (kOwn): RTP from this even port, RTCP at the one above; when it is
  // taken (a second stream), or 0, any free pair.
  int localPort = 0;
  // Network.
  // Local address of the sending sockets (empty, or of the other family than a stream's
  // destination: any).
  std::string bindAddress;
  // The second source: empty (or of the other family) gives 127.0.0.2 towards an IPv4 loopback
  // destination (Linux takes all of 127/8 as local), else the first socket's address with a
  // port of its own.
  std::string secondSourceAddress;
  std::string destinationHost;   // unicast destination; empty: the address the request came from
  int multicastTtl = 16;         // multicast TTL / IPv6 hop limit
  std::string multicastInterface;  // interface name for multicast sending and joins (empty: routing)
  // A network namespace (a file such as /proc/PID/ns/net or /run/netns/NAME) in which the
  // device's HTTP listener and UDP sockets are made: a device on a host of its own.
  std::string networkNamespace;
  // A device set up to multicast by itself: streams to this group and port from Start on,
  // without any request (a camera in device-multicast delivery).
  std::string autoMulticastGroup;
  int autoMulticastPort = 0;
  RtpCodec autoMulticastCodec = RtpCodec::kH264;
};

// Kinds of bad datagram, as a mask.
enum RtpBadDatagram : unsigned {
  kBadShort = 1,            // 7 bytes of a header
  kBadVersion = 2,          // a whole packet with version 1
  kBadCsrcPastEnd = 4,      // CSRC count 15 in a 20-byte datagram
  kBadExtensionPastEnd = 8, // extension bit, extension length 0xFFFF in a 40-byte datagram
  kBadRandom = 16,          // 40 to 300 random bytes
  kBadAll = 31,
};

// Fault switches; each may be changed while the device runs.
struct RtpDeviceFaults {
  std::atomic<bool> unresponsive{false};      // HTTP requests are accepted but never answered
  std::atomic<bool> refuseLogin{false};       // recorder login answers "ERROR=AUTH"; camera gets 401
  std::atomic<bool> stopStreaming{false};     // RTP and RTCP stop (the schedule runs on); HTTP answers
  std::atomic<bool> stopRtcp{false};          // sender reports stop
  // >0: after every n-th good RTP packet a bad datagram of the next enabled kind.
  std::atomic<int> badDatagramEvery{0};
  std::atomic<unsigned> badDatagramKinds{kBadAll};
  std::atomic<bool> badFromSecondSource{false};  // the bad datagrams leave from the second socket
  std::atomic<bool> badToRtcpPort{false};        // ... and go to the RTCP port as well
  // >0: every n-th RTP packet leaves from the second socket (1: all of them).
  std::atomic<int> secondSourceEvery{0};
};

// A stream start without HTTP (tests, the host's simulation, the command line).
struct RtpStreamRequest {
  std::string destination;       // unicast host or multicast group, IPv4 or IPv6
  int port = 0;                  // the receiver's RTP port; RTCP goes to port + 1
  RtpCodec codec = RtpCodec::kH264;
  int channel = 1;
  int payloadType = -1;          // -1: the source's
  int ttl = -1;                  // -1: multicastTtl
  std::string owner;             // the session (or requesting address) the stream belongs to
};

struct RtpStreamInfo {
  std::string owner;
  std::string destination;
  int port = 0;
  bool multicast = false;
  RtpCodec codec = RtpCodec::kH264;
  int channel = 1;
  int payloadType = 0;
  uint32_t clockRate = 0;
  uint32_t ssrc = 0;
  std::string localAddress;      // of the RTP socket ("" when bound to any)
  int localRtpPort = 0;
  int localRtcpPort = 0;
  bool mirrored = false;         // the ports mirror the receiver's (RtcpPorts)
  std::string secondAddress;
  int secondPort = 0;
  uint64_t packets = 0;          // RTP packets sent under the current SSRC (the SR count)
  uint64_t octets = 0;           // their payload octets
  uint64_t units = 0;            // access units (or sound packets) sent
  uint64_t senderReports = 0;
  uint64_t badDatagrams = 0;
  uint64_t secondSourcePackets = 0;
  int passes = 0;                // passes over the source completed
  bool running = false;
  bool ended = false;            // ended by its passes, a stop, a logout or the keep-alive deadline
  std::string endReason;         // the BYE reason
};

struct RtcpReportBlock {
  uint32_t ssrc = 0;             // the source reported on
  uint8_t fractionLost = 0;
  int32_t cumulativeLost = 0;    // signed 24 bits
  uint32_t highestSequence = 0;  // extended
  uint32_t jitter = 0;
  uint32_t lastSr = 0;
  uint32_t delaySinceLastSr = 0;
};

// An RTCP compound that arrived at a stream's RTCP socket.
struct ReceivedRtcp {
  std::chrono::system_clock::time_point arrival;
  int streamPort = 0;            // the stream (its receiver's RTP port)
  std::string from;
  int fromPort = 0;
  std::string to;                // the local address it was sent to
  int toPort = 0;
  std::vector<uint8_t> bytes;
  bool valid = false;            // RFC 3550 A.2: version 2, SR or RR first, lengths add up
  std::vector<int> packetTypes;
  uint32_t senderSsrc = 0;       // of the first packet
  std::vector<RtcpReportBlock> blocks;  // of the first SR or RR
  std::string cname;
  bool bye = false;
  std::string byeReason;
  // Round trip from a block on the stream's SSRC whose LSR names one of its reports (RFC 3550
  // section 6.4.1): seconds, or -1.
  double roundTripSeconds = -1;
};

// A datagram as the device sent it.
struct RtpSentDatagram {
  int streamPort = 0;
  bool rtcp = false;
  bool bad = false;
  bool secondSource = false;
  bool dropped = false;          // lost by the pattern: never sent
  std::vector<uint8_t> bytes;
};

// Paths the RTP device serves (the login, settings, logout and command paths of the JPEG
// devices, and these).
struct RtpPaths {
  static constexpr const char* kSetup = "/cgi-bin/rtp_setup.cgi";   // the stream's parameters
  static constexpr const char* kStart = "/cgi-bin/rtp_start.cgi";   // starts the stream
  static constexpr const char* kStop = "/cgi-bin/rtp_stop.cgi";
  static constexpr const char* kKeepAlive = "/cgi-bin/rtp_alive.cgi";
  static constexpr const char* kExtra = "/cgi-bin/rtp_extra.cgi";   // camera: send the stream from its start
  static constexpr const char* kInterval = "/cgi-bin/interval.cgi"; // camera: interval=1..5
};

class RtpDevice {
 public:
  explicit RtpDevice(RtpDeviceConfig config = {});
  ~RtpDevice();
  RtpDevice(const RtpDevice&) = delete;
  RtpDevice& operator=(const RtpDevice&) = delete;

  // Loads the sources and listens. False (and `error` says why) when a source cannot be read
  // or the port cannot be bound.
  bool Start(std::string* error = nullptr);
  // Ends every stream with a BYE and stops listening.
  void Stop();
  // Listens again on the same port after Stop (the device came back).
  bool Restart();
  bool Running() const;

  int Port() const;
  const RtpDeviceConfig& Config() const { return config_; }
  RtpDeviceFaults& Faults() { return faults_; }
  std::string BaseUrl() const;
  std::string Url(const std::string& pathAndQuery) const;
  std::string CertificatePem() const;
  // The receiver's settings for this device by setting name: "DeviceAddress", "HttpPort",
  // "PortParamName", "UserName", "Password", and the request texts "LoginPageUrl",
  // "LoginUrl", "ParameterUrl", "DeviceInfoUrl1", "DeviceInfoUrl2", "LiveStopUrl",
  // "KeepAlivePath", "LogoutUrl" and "MaskUrl" (recorder) or "ExtraUrl", "IntervalUrl",
  // "CameraIdUrl", "BlackWhiteUrl" (camera). `codec` names the stream in the start request
  // (the recorder's channel 1 sends channels[0] without it); `multicastGroup` makes the device
  // send to that group instead.
  std::map<std::string, std::string> ReceiverUrls(const std::string& codec = "",
                                                  const std::string& multicastGroup = "") const;

  // HTTP record, forced answers (as the other simulated devices).
  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsFor(const std::string& path) const;
  bool WaitForRequests(const std::string& path, size_t count, std::chrono::milliseconds timeout) const;
  void ClearRequests();
  void SetStatusOverride(const std::string& path, int status);
  void SetPassword(const std::string& password);
  std::vector<std::string> Sessions() const;
  std::string MaskOf(const std::string& session) const;
  CameraState CameraSettings() const;
  int CameraInterval() const;    // interval= of the last interval command (0: none)

  // Streams.
  bool StartStream(const RtpStreamRequest& request, std::string* error = nullptr);
  // Ends the streams to `port` (and `destination` when given) with a BYE; false when none ran.
  bool StopStream(int port, const std::string& destination = "");
  std::vector<RtpStreamInfo> Streams() const;
  // The stream to `port` (the last one started), or an empty record with port 0.
  RtpStreamInfo Stream(int port) const;
  bool WaitForStream(int port, const std::function<bool(const RtpStreamInfo&)>& until,
                     std::chrono::milliseconds timeout) const;
  // The SDP of the stream to `port`, for ffmpeg, ffplay or GStreamer.
  std::string Sdp(int port) const;

  // Faults that act on the running streams at their next packet.
  // A cycle of one character per RTP packet: '.' sent, 'x' lost, 'd' sent twice, 'r' held back
  // and sent after the next packet. Empty: all sent.
  void SetPacketPattern(const std::string& pattern);
  void JumpSequence(int delta);
  // A new SSRC (0: random) with a new random sequence and time-stamp base; the counts restart.
  void ChangeSsrc(uint32_t ssrc = 0);

  // RTCP compounds that arrived, in order.
  std::vector<ReceivedRtcp> ReceivedReports() const;
  bool WaitForReports(size_t count, std::chrono::milliseconds timeout) const;
  void ClearReports();
  // Called on the stream's thread for every datagram it sends (or drops by the pattern).
  void SetDatagramHook(std::function<void(const RtpSentDatagram&)> hook);

  struct Impl;

 private:
  RtpDeviceConfig config_;
  RtpDeviceFaults faults_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devicesim
