// The live JPEG graph the host runs for `demo` and `live`: the module's JPEG HTTP receiver
// (camera or recorder build) -> "JPEG Decoder QXKO" -> the platform's video renderer stand-in
// writing every decoded frame as a PNG file, with a progress line while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct LiveGraphOptions {
  bool camera = true;
  std::string liveStreamUrl;
  std::string liveStartUrl;
  std::string liveStopUrl;
  std::string settingsUrl;
  std::string loginPageUrl;
  std::string loginUrl;
  std::string logoutUrl;
  std::string user;      // empty: the build's default
  std::string password;  // empty: the build's default
  int port = 80;
  int seconds = 5;
  int width = 640;
  int height = 480;
  std::string outputFolder;
  // TLS through the secure transport module, its trust store a PEM file (empty: the system's).
  bool secure = false;
  std::string trustStore;
};

// Logs in, runs live view for the given time and reports; 0 when frames were written.
int RunLiveGraph(const LiveGraphOptions& options);

// The port written in a URL ("http://host:8080/..."), else 443 for https and 80.
int PortOfUrl(const std::string& url);
