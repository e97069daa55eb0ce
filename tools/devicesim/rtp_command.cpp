// lumora-devicesim --rtp: the simulated RTP recorder or camera until interrupted. Prints the
// receiver's settings (device address, port parameter, request URLs), then each stream as the
// device starts and ends it, with its SDP, and the RTCP reports that come back.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "devicesim/rtp_device.h"

namespace {

// Shares its name with the function in main.cpp; the unnamed namespace keeps the two apart at link
// time.
void Usage() {
  std::fprintf(stderr,
               "usage: lumora-devicesim --rtp [--camera] [--codec C [--media FILE]]... [--port N] [--host ADDR]\n"
               "         [--user U] [--password P] [--key K] [--tls] [--mtu N] [--stap-a] [--samples N] [--fps F]\n"
               "         [--speed F] [--passes N] [--rtcp-interval MS] [--extension first|every]\n"
               "         [--keepalive-timeout S] [--multicast-if NAME] [--ttl N]\n"
               "         [--send-to HOST:PORT] [--multicast GROUP:PORT]\n"
               "  C is h264, mpeg4, pcmu, g726-16, g726-24, g726-32 or g726-40; each --codec adds a channel\n"
               "  (CAM=n), --media gives the last one's elementary stream. --send-to and --multicast start\n"
               "  a stream at once, without HTTP (--multicast: to the group). --speed 0 sends as fast as\n"
               "  the socket takes; --passes N ends the stream after N passes over the source.\n");
}

// "host:port", "[v6]:port".
bool SplitHostPort(const std::string& text, std::string* host, int* port) {
  // The last colon separates the port, so the colons within a bracketed IPv6 host stay with the
  // host. "[v6]:5004" splits at index 4 into "[v6]" and 5004, and the brackets are then removed.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *host = text.substr(0, colon);
  if (host->size() > 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  *port = std::atoi(text.c_str() + colon + 1);
  // 65535 is refused because RTCP goes to the port above, as PrintStreams shows it. Text that is
  // not a number becomes 0 and is refused too.
  return *port > 0 && *port < 65535;
}

// Called over and over with the same two sets, which remember what has been printed; each stream
// gets one start line and one end line however often it is listed.
void PrintStreams(const devicesim::RtpDevice& device, std::set<std::string>* started, std::set<std::string>* ended) {
  for (const devicesim::RtpStreamInfo& info : device.Streams()) {
    // The SSRC is part of the key so that a later stream to the same destination and port, with a
    // new SSRC, is announced again.
    const std::string key = info.destination + "/" + std::to_string(info.port) + "/" + std::to_string(info.ssrc);
    // insert().second is true only the first time a key goes in.
    if (started->insert(key).second) {
      std::printf("stream %s to %s port %d (RTCP %d), payload type %d, SSRC %u, from ports %d/%d%s\n",
                  devicesim::RtpCodecName(info.codec), info.destination.c_str(), info.port, info.port + 1, info.payloadType,
                  info.ssrc, info.localRtpPort, info.localRtcpPort, info.mirrored ? " (mirrored)" : "");
      std::printf("%s", device.Sdp(info.port).c_str());
    }
    // `ended` is tested first on purpose: inserting the key while the stream still runs would use
    // it up, and the end line would never be printed.
    if (info.ended && ended->insert(key).second) {
      // The casts make the arguments match %llu whatever integer type the counters have.
      std::printf("stream to %s port %d ended (%s): %llu packets, %llu sender reports\n", info.destination.c_str(),
                  info.port, info.endReason.c_str(), static_cast<unsigned long long>(info.packets),
                  static_cast<unsigned long long>(info.senderReports));
    }
  }
}

// *seen counts the reports printed so far and is carried from call to call, which relies on the
// list growing at its end only. With *seen at 3 and 5 reports, the ones at index 3 and 4 are
// printed.
void PrintReports(const devicesim::RtpDevice& device, size_t* seen) {
  const std::vector<devicesim::ReceivedRtcp> reports = device.ReceivedReports();
  for (; *seen < reports.size(); ++*seen) {
    const devicesim::ReceivedRtcp& r = reports[*seen];
    std::printf("RTCP from %s:%d%s, SSRC %u%s", r.from.c_str(), r.fromPort, r.valid ? "" : " (invalid)", r.senderSsrc,
                r.bye ? ", BYE" : "");
    for (const devicesim::RtcpReportBlock& b : r.blocks) {
      // The fraction lost is in 256ths, as RTCP carries it: 64/256 is a quarter of the packets.
      std::printf(", on %u: fraction lost %u/256, lost %d, highest %u, jitter %u", b.ssrc, b.fractionLost, b.cumulativeLost,
                  b.highestSequence, b.jitter);
    }
    if (r.roundTripSeconds >= 0) std::printf(", round trip %.3f s", r.roundTripSeconds);
    std::printf("\n");
  }
}

}  // namespace

// Defined in main.cpp and declared by hand; both signatures have to stay the same.
void RunUntilInterrupted(const std::function<void()>& each);

// Gets the complete command line from main. Options are gathered first, then the device is
// started, then the streams asked for on the command line, and last the loop prints what changes.
int RunRtpDevice(int argc, char** argv) {
  devicesim::RtpDeviceConfig config;
  config.port = 8080;
  // Drops the default channels so that the list holds just what --codec adds; if it is still empty
  // after the loop, H.264 is put in.
  config.channels.clear();
  // Kept until the device runs, since StartStream needs a started device and the channel list may
  // still grow.
  std::vector<devicesim::RtpStreamRequest> immediate;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Call it only where value has been tested: building a std::string from a null pointer is
    // undefined.
    auto take = [&]() { ++i; return std::string(value); };
    // Has no value until ParseRtpCodec succeeds, and is read in that branch alone.
    devicesim::RtpCodec codec;
    std::string host;
    int port = 0;
    // main has already acted on this option; the empty branch keeps it from being taken for an
    // unknown one.
    if (arg == "--rtp") {
    } else if (arg == "--help") {
      Usage();
      return 0;
    } else if (arg == "--camera") {
      config.kind = devicesim::DeviceKind::kCamera;
    } else if (arg == "--recorder") {
      config.kind = devicesim::DeviceKind::kRecorder;
    } else if (arg == "--stap-a") {
      config.stapA = true;
    } else if (arg == "--tls") {
      config.tls = true;
    } else if (value != nullptr && arg == "--codec" && devicesim::ParseRtpCodec(value, &codec)) {
      take();
      config.channels.push_back(codec);
    } else if (value != nullptr && arg == "--media") {
      // Belongs to the --codec before it, or to H.264 when none came yet. Sources are kept by
      // codec, so two channels with the same codec share one file.
      config.sources[config.channels.empty() ? devicesim::RtpCodec::kH264 : config.channels.back()].file = take();
    } else if (value != nullptr && arg == "--port") {
      config.port = std::atoi(take().c_str());
    } else if (value != nullptr && arg == "--host") {
      config.host = take();
    } else if (value != nullptr && arg == "--user") {
      config.user = take();
    } else if (value != nullptr && arg == "--password") {
      config.password = take();
    } else if (value != nullptr && arg == "--key") {
      config.loginKey = take();
    } else if (value != nullptr && arg == "--mtu") {
      config.mtu = static_cast<size_t>(std::atoi(take().c_str()));
    } else if (value != nullptr && arg == "--samples") {
      config.audioSamplesPerPacket = std::atoi(take().c_str());
    } else if (value != nullptr && arg == "--fps") {
      const double fps = std::atof(take().c_str());
      // Sets the rate of both video codecs, so --fps may come before or after --codec.
      for (auto c : {devicesim::RtpCodec::kH264, devicesim::RtpCodec::kMpeg4}) config.sources[c].framesPerSecond = fps;
    } else if (value != nullptr && arg == "--speed") {
      config.speed = std::atof(take().c_str());
    } else if (value != nullptr && arg == "--passes") {
      config.passes = std::atoi(take().c_str());
    } else if (value != nullptr && arg == "--rtcp-interval") {
      config.rtcpIntervalMs = std::atoi(take().c_str());
    } else if (value != nullptr && arg == "--extension" && (std::string(value) == "first" || std::string(value) == "every")) {
      // The condition has let through "first" and "every" only, so anything else here is "every".
      config.extension = take() == "first" ? devicesim::RtpExtension::kFirstPacketOfUnit : devicesim::RtpExtension::kEveryPacket;
    } else if (value != nullptr && arg == "--keepalive-timeout") {
      config.keepAliveTimeoutSeconds = std::atoi(take().c_str());
    } else if (value != nullptr && arg == "--multicast-if") {
      config.multicastInterface = take();
    } else if (value != nullptr && arg == "--ttl") {
      config.multicastTtl = std::atoi(take().c_str());
    } else if (value != nullptr && (arg == "--send-to" || arg == "--multicast") && SplitHostPort(value, &host, &port)) {
      take();
      devicesim::RtpStreamRequest request;
      request.destination = host;
      request.port = port;
      immediate.push_back(request);
    } else {
      Usage();
      return 2;
    }
  }
  if (config.channels.empty()) config.channels.push_back(devicesim::RtpCodec::kH264);
  devicesim::RtpDevice device(config);
  std::string error;
  if (!device.Start(&error)) {
    std::fprintf(stderr, "lumora-devicesim: %s\n", error.c_str());
    return 1;
  }
  const bool camera = config.kind == devicesim::DeviceKind::kCamera;
  std::printf("simulated RTP %s on %s (user %s), channels:", camera ? "camera" : "recorder", device.BaseUrl().c_str(),
              device.Config().user.c_str());
  for (devicesim::RtpCodec codec : device.Config().channels) std::printf(" %s", devicesim::RtpCodecName(codec));
  std::printf("\n");
  for (const auto& [name, url] : device.ReceiverUrls()) std::printf("  %-15s %s\n", name.c_str(), url.c_str());
  for (devicesim::RtpStreamRequest& request : immediate) {
    // Filled in only now, so that "--send-to" may stand before "--codec" on the command line; the
    // first channel is the one that is sent.
    request.codec = device.Config().channels.front();
    // A stream that cannot start is reported, and the others and the HTTP side go on.
    if (!device.StartStream(request, &error)) {
      std::fprintf(stderr, "lumora-devicesim: cannot stream to %s port %d: %s\n", request.destination.c_str(), request.port,
                   error.c_str());
    }
  }
  std::fflush(stdout);
  std::set<std::string> started;
  std::set<std::string> ended;
  size_t reports = 0;
  // The callback runs on this thread, inside the call, so the references to the local sets and the
  // counter stay valid. Flushing on each turn lets a reader on a pipe follow the streams as they
  // come and go.
  RunUntilInterrupted([&] {
    PrintStreams(device, &started, &ended);
    PrintReports(device, &reports);
    std::fflush(stdout);
  });
  device.Stop();
  // Once more after Stop, so that streams ended by the stop still get their end line.
  PrintStreams(device, &started, &ended);
  return 0;
}
