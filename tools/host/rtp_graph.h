// The RTP graph the host runs for `rtp`: the module's RTP receiver (camera or recorder build)
// -> its "RTP Packet" pin -> the host's packet sink (counting and writing every packet), with an
// RTCP session (a second receiver as its partner, so that its reports carry report blocks).
// With a payload handler, the handler goes between the pin and an elementary-stream sink that
// writes the rebuilt stream or sound and prints its frames.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "payload_handler.h"

struct RtpGraphOptions {
  bool camera = false;
  // The device's settings by the receiver's setting names ("DeviceAddress", "HttpPort",
  // "UserName", "Password", "LoginPageUrl", "LoginUrl", "ParameterUrl", "DeviceInfoUrl1",
  // "DeviceInfoUrl2", "LiveStopUrl", "KeepAlivePath", "LogoutUrl", ...).
  std::map<std::string, std::string> device;
  long streamCodec = 3;       // the recorder's channel codec (3: H.264 of a KO or PX recorder)
  double clockRate = 90000;   // the payload's RTP clock, for the jitter in milliseconds
  int port = 0;               // the RTP port to start the search from (0: the filter's default)
  std::string group;          // multicast group (empty: unicast)
  bool ipv6 = false;
  int seconds = 10;
  std::string outputFile;     // packets as [16-bit big-endian length][packet], or the stream
  std::string handler;        // empty: none; else a PayloadHandler name ("h264", "mpeg4", "g726")
  PayloadHandlerOptions handlerOptions;
  bool quiet = false;         // with a handler: no line a frame
  bool secure = false;
  std::string trustStore;
  // Called once a second with the elapsed seconds (the simulation's fault switches, say).
  std::function<void(int)> everySecond;
};

// Runs the session for the given time and reports; 0 when packets (with a handler: frames)
// arrived.
int RunRtpGraph(const RtpGraphOptions& options);
