/*
 * Runs an RTP session against a simulated device or a real one and returns the exit code. RunRtp
 * parses the arguments, checks the payload handler and chooses the output file; then RunSimulated
 * or RunReal completes the same RtpGraphOptions, above all its map of device settings, and passes
 * it to RunRtpGraph, which does the streaming. The simulated path also picks a codec to suit the
 * handler and keeps the device running until the graph returns. Bad usage gives 2, and a simulated
 * device that doesn't start gives 1.
 */
#include "rtp_command.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "devicesim/rtp_device.h"
#include "rtp_graph.h"

namespace {

// The option names and defaults in this text are written by hand, so a change in Parse, or in the
// default paths below, has to be repeated here.
void Usage() {
  std::fprintf(stderr,
               "usage: lumora-host rtp (--simulate | --device URL) [--camera | --recorder] [--codec NAME]\n"
               "         [--user U] [--password P] [--multicast GROUP] [--ipv6] [--port N] [--seconds N]\n"
               "         [--out FILE] [--secure [--trust-store PEM]] [--stream-codec N]\n"
               "         [--handler h264|mpeg4|g726 [--payload-type N] [--bit-rate KBPS] [--quiet]]\n"
               "         [--login-page PATH] [--login PATH] [--parameters PATH] [--setup PATH] [--start PATH]\n"
               "         [--live-stop PATH] [--keep-alive PATH] [--logout PATH]\n"
               "  Builds receiver -> \"RTP Packet\" -> packet sink, starts the session and prints, as it\n"
               "  runs, the packets and bytes that reached the sink, the loss and jitter of the\n"
               "  receiver's reports and the RTCP members; the packets go to FILE as [16-bit length]\n"
               "  [packet]. --simulate runs the simulated device in this process (--codec h264, mpeg4,\n"
               "  pcmu, g726-32; --secure over TLS); --device gives a real one's base URL, whose request\n"
               "  paths default to the simulated device's.\n"
               "  --handler puts that RTP payload handler behind the pin and writes what it rebuilds to FILE:\n"
               "  H.264 as Annex B, MPEG-4 Visual as an elementary stream, G.726 as its codewords (RFC 3551\n"
               "  packing); it prints a line a frame (--quiet: none) and, each second, the frames, key\n"
               "  frames, picture size and frame interval, and at the end the ffplay command that plays\n"
               "  FILE. --payload-type (default: the simulated stream's, else the handler's) and\n"
               "  --bit-rate (G.726 of a real device, default 32) set the handler; with --simulate the\n"
               "  codec follows the handler unless --codec names one, and sound comes from the camera\n"
               "  unless --recorder is given (the recorder streams its channel's video).\n");
}

struct RtpCommandOptions {
  RtpGraphOptions graph;
  bool simulate = false;
  std::string base;
  std::string codec;  // empty: h264, or the handler's
  std::string user;
  std::string password;
  // Keyed by the receiver's setting names and used for a real device only; the simulated one
  // supplies its own URLs. Parse overwrites single entries, and RunReal leaves out an entry whose
  // path is empty.
  std::map<std::string, std::string> paths = {
      {"LoginPageUrl", "/login.html"},          {"LoginUrl", "/cgi-bin/login.cgi"},
      {"ParameterUrl", "/cgi-bin/setting.cgi"}, {"DeviceInfoUrl1", "/cgi-bin/rtp_setup.cgi?CAM=1"},
      {"DeviceInfoUrl2", "/cgi-bin/rtp_start.cgi?CAM=1"}, {"LiveStopUrl", "/cgi-bin/rtp_stop.cgi"},
      {"KeepAlivePath", "/cgi-bin/rtp_alive.cgi"}, {"LogoutUrl", "/cgi-bin/logout.cgi"},
  };
  // These flags tell a value the user gave from a default. Without them the stream codec, output
  // file or device kind worked out later would replace an explicit choice that happens to equal
  // the default.
  bool streamCodecGiven = false;
  bool outGiven = false;
  bool kindGiven = false;
};

bool Parse(int argc, char** argv, RtpCommandOptions* options) {
  // Maps each path option to its setting name, so that eight options share one branch in the loop.
  // The values must match the keys of RtpCommandOptions::paths, which RunReal copies into the
  // device settings.
  static const std::map<std::string, std::string> kPathOptions = {
      {"--login-page", "LoginPageUrl"}, {"--login", "LoginUrl"},         {"--parameters", "ParameterUrl"},
      {"--setup", "DeviceInfoUrl1"},    {"--start", "DeviceInfoUrl2"},   {"--live-stop", "LiveStopUrl"},
      {"--keep-alive", "KeepAlivePath"}, {"--logout", "LogoutUrl"},
  };
  RtpGraphOptions& graph = options->graph;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    auto path = kPathOptions.find(arg);
    if (path != kPathOptions.end() && hasValue) {
      options->paths[path->second] = argv[++i];
    } else if (arg == "--simulate") {
      options->simulate = true;
    } else if (arg == "--device" && hasValue) {
      options->base = argv[++i];
    } else if (arg == "--camera" || arg == "--recorder") {
      // Given both, the last one on the command line wins.
      graph.camera = arg == "--camera";
      options->kindGiven = true;
    } else if (arg == "--codec" && hasValue) {
      options->codec = argv[++i];
    } else if (arg == "--user" && hasValue) {
      options->user = argv[++i];
    } else if (arg == "--password" && hasValue) {
      options->password = argv[++i];
    } else if (arg == "--multicast" && hasValue) {
      graph.group = argv[++i];
    } else if (arg == "--ipv6") {
      graph.ipv6 = true;
    } else if (arg == "--port" && hasValue) {
      graph.port = std::atoi(argv[++i]);
    } else if (arg == "--seconds" && hasValue) {
      graph.seconds = std::atoi(argv[++i]);
    } else if (arg == "--out" && hasValue) {
      graph.outputFile = argv[++i];
      options->outGiven = true;
    } else if (arg == "--secure") {
      graph.secure = true;
    } else if (arg == "--trust-store" && hasValue) {
      graph.trustStore = argv[++i];
    } else if (arg == "--stream-codec" && hasValue) {
      graph.streamCodec = std::atol(argv[++i]);
      options->streamCodecGiven = true;
    } else if (arg == "--handler" && hasValue) {
      graph.handler = argv[++i];
    } else if (arg == "--payload-type" && hasValue) {
      graph.handlerOptions.payloadType = std::atol(argv[++i]);
    } else if (arg == "--bit-rate" && hasValue) {
      graph.handlerOptions.bitRate = std::atol(argv[++i]);
    } else if (arg == "--quiet") {
      graph.quiet = true;
    } else {
      // Also reached by a known option that lacks its value, since those branches require
      // hasValue.
      return false;
    }
  }
  // Exactly one of --simulate and --device must be given: the two sides differ only then. The
  // duration must be positive, and because atoi yields 0 for text that isn't a number, "--seconds
  // abc" is refused as well.
  return (options->simulate != !options->base.empty()) && graph.seconds > 0;
}

// The handler that takes a simulated codec's stream ("" for mu-law, which none writes as a file).
std::string HandlerOf(devicesim::RtpCodec codec) {
  switch (codec) {
    case devicesim::RtpCodec::kH264: return "h264";
    case devicesim::RtpCodec::kMpeg4: return "mpeg4";
    case devicesim::RtpCodec::kPcmu: return "";
    // Any codec not named above counts as G.726, so a new codec of another family needs its own
    // case here.
    default: return "g726";
  }
}

// The simulated stream behind a handler: its payload type and, for G.726, the bit rate.
bool SetHandlerFor(devicesim::RtpCodec codec, RtpGraphOptions* graph) {
  if (graph->handler.empty()) return true;
  // Mu-law maps to the empty name, which can't equal the handler at this point, so it is refused
  // with every handler.
  if (HandlerOf(codec) != graph->handler) {
    std::fprintf(stderr, "lumora-host: --handler %s writes no file of the simulated %s stream\n", graph->handler.c_str(),
                 devicesim::RtpCodecName(codec));
    return false;
  }
  // A negative payload type means none was given; one from --payload-type is kept.
  if (graph->handlerOptions.payloadType < 0) graph->handlerOptions.payloadType = devicesim::DefaultPayloadType(codec);
  const std::string name = devicesim::RtpCodecName(codec);
  // Takes the rate from the codec's name: in "g726-32" the dash is at index 4, so reading starts
  // at index 5 and gives 32. This replaces any --bit-rate, because the simulated stream's rate is
  // fixed by its codec.
  if (graph->handler == "g726") graph->handlerOptions.bitRate = std::atol(name.c_str() + name.find('-') + 1);
  return true;
}

// The receiver's stream codec that matches the simulated recorder's channel (its model is a KO).
long StreamCodecOf(devicesim::RtpCodec codec) { return codec == devicesim::RtpCodec::kMpeg4 ? 1 : 3; }

// Prepares the graph options in dependent steps: the codec comes first, since the handler
// settings, device kind, stream codec and clock rate follow from it, and the device must be
// started before its certificate and URLs are asked for. The options are changed in place.
int RunSimulated(RtpCommandOptions& options) {
  devicesim::RtpCodec codec = devicesim::RtpCodec::kH264;
  // An explicit --codec wins, even if it then disagrees with the handler and is refused below.
  // Otherwise the handler decides: "g726" needs a rate added and becomes "g726-32", while "h264"
  // and "mpeg4" serve as codec names unchanged. With neither, the stream is H.264.
  const std::string named = !options.codec.empty() ? options.codec
                            : options.graph.handler == "g726" ? "g726-32"
                            : !options.graph.handler.empty()  ? options.graph.handler
                                                              : "h264";
  if (!devicesim::ParseRtpCodec(named, &codec)) {
    std::fprintf(stderr, "lumora-host: unknown codec %s\n", named.c_str());
    return 2;
  }
  if (!SetHandlerFor(codec, &options.graph)) return 2;
  // The recorder's RTP stream is its channel's video: a handler's sound comes from the camera
  // (sound runs on the 8 kHz clock).
  if (!options.graph.handler.empty() && devicesim::RtpClockRate(codec) == 8000 && !options.kindGiven) {
    options.graph.camera = true;
  }
  devicesim::RtpDeviceConfig config;
  config.kind = options.graph.camera ? devicesim::DeviceKind::kCamera : devicesim::DeviceKind::kRecorder;
  // The device gets a single channel, carrying the chosen codec.
  config.channels = {codec};
  config.tls = options.graph.secure;
  // An IPv6 session on loopback: the device answers HTTP on IPv4 and streams to ::1.
  if (options.graph.ipv6 && options.graph.group.empty()) config.destinationHost = "::1";
  devicesim::RtpDevice device(config);
  std::string error;
  if (!device.Start(&error)) {
    std::fprintf(stderr, "lumora-host: the simulated device does not start: %s\n", error.c_str());
    return 1;
  }
  std::string trust;
  // Over TLS the receiver needs something to check the device's certificate against. When no trust
  // store was named, the device's own certificate is written to a file in the working directory
  // and used as the store. If the file can't be opened, the run goes on with no store set.
  if (config.tls && options.graph.trustStore.empty()) {
    trust = "lumora-rtp-device.pem";
    if (FILE* file = std::fopen(trust.c_str(), "w")) {
      const std::string pem = device.CertificatePem();
      std::fwrite(pem.data(), 1, pem.size(), file);
      std::fclose(file);
      options.graph.trustStore = trust;
    }
  }
  // The codec name is passed for a camera only; for a recorder the codec reaches the receiver
  // through the stream codec set below.
  options.graph.device = device.ReceiverUrls(options.graph.camera ? devicesim::RtpCodecName(codec) : "",
                                             options.graph.group);
  if (!options.streamCodecGiven) options.graph.streamCodec = StreamCodecOf(codec);
  options.graph.clockRate = devicesim::RtpClockRate(codec);
  std::printf("lumora rtp: simulated %s on %s, %s\n", options.graph.camera ? "camera" : "recorder",
              device.BaseUrl().c_str(), devicesim::RtpCodecName(codec));
  const int result = RunRtpGraph(options.graph);
  device.Stop();
  // The name is set only when this function chose the file, so a trust store given by the user is
  // not deleted. It stays on disk until the graph has finished with it.
  if (!trust.empty()) std::remove(trust.c_str());
  return result;
}

int RunReal(RtpCommandOptions& options) {
  std::string base = options.base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  for (const auto& [name, path] : options.paths) {
    // A path that is already a full URL is taken as it is; others are appended to the base. The
    // base lost its trailing slashes above, so "host:8080/" and "/login.html" join with a single
    // slash.
    if (!path.empty()) options.graph.device[name] = path.find("://") != std::string::npos ? path : base + path;
  }
  const size_t scheme = base.find("://");
  const std::string host = base.substr(scheme == std::string::npos ? 0 : scheme + 3);
  // The last colon marks a port unless it lies inside the brackets of an IPv6 host. In
  // "[a::b]:8080" it is at index 6, after the bracket at 5, so the port is 8080; in "[a::b]" it is
  // at index 3, before the bracket, so the scheme decides: 443 for https, else 80.
  const size_t colon = host.rfind(':');
  const bool bracketed = host.find(']') != std::string::npos;
  options.graph.device["HttpPort"] =
      colon != std::string::npos && (!bracketed || colon > host.find(']')) ? host.substr(colon + 1)
                                                                          : (base.rfind("https", 0) == 0 ? "443" : "80");
  if (!options.user.empty()) options.graph.device["UserName"] = options.user;
  if (!options.password.empty()) options.graph.device["Password"] = options.password;
  if (options.graph.camera) {
    // Done after the paths were copied, so for a camera these three settings are removed even when
    // they came from the command line. User name and password stay.
    for (const char* name : {"LoginPageUrl", "LoginUrl", "LogoutUrl"}) options.graph.device.erase(name);
  }
  std::printf("lumora rtp: %s build, %s\n", options.graph.camera ? "camera" : "recorder", base.c_str());
  return RunRtpGraph(options.graph);
}

}  // namespace

int RunRtp(int argc, char** argv) {
  RtpCommandOptions options;
  if (!Parse(argc, argv, &options)) {
    Usage();
    return 2;
  }
  // Doubles as the list of accepted handlers: a name without an entry is refused, and the empty
  // key stands for no handler, when raw packets are written. A new handler needs an entry here as
  // well as in HandlerOf.
  static const std::map<std::string, std::string> kStreamFiles = {
      {"", "lumora-rtp-packets.rtp"}, {"h264", "lumora-rtp.h264"}, {"mpeg4", "lumora-rtp.m4v"}, {"g726", "lumora-rtp.g726"}};
  auto file = kStreamFiles.find(options.graph.handler);
  if (file == kStreamFiles.end()) {
    std::fprintf(stderr, "lumora-host: no payload handler %s (%s)\n", options.graph.handler.c_str(), kPayloadHandlerNames);
    return 2;
  }
  // The default name follows the handler, so that its extension fits the content; --out overrides
  // it.
  if (!options.outGiven) options.graph.outputFile = file->second;
  return options.simulate ? RunSimulated(options) : RunReal(options);
}
