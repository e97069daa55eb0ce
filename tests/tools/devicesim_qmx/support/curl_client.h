// curl as the client of the simulated QMX recorder: one request, its exit code, HTTP status,
// headers and body bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmxtest {

struct CurlResult {
  int exit = -1;    // curl's exit code (0, 7 refused, 18 cut short, 28 timed out ...)
  int status = 0;   // HTTP status, 0 when none arrived
  std::string headers;
  std::vector<uint8_t> body;
  std::string Text() const { return std::string(body.begin(), body.end()); }
};

// `options` go before the URL (e.g. "--max-time 2").
CurlResult Curl(const std::string& url, const std::string& options = "");

// Several URLs in one curl run, one connection kept where the server allows: its verbose
// trace, to tell reused connections from new ones.
std::string CurlTrace(const std::vector<std::string>& urls);

// Logs in to a recorder at `base` (its URL without a path) as a receiver does: the login
// page for the key, then the credential login scrambled under it. The UID, empty on failure.
std::string LogIn(const std::string& base, const std::string& user = "ADMIN", const std::string& password = "80706");

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at);

}  // namespace qmxtest
