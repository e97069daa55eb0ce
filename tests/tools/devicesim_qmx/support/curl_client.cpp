/*
 * Runs the curl program through a shell and hands its results to the tests, so the recorder is
 * checked by a client that shares no HTTP code with it. Curl has the body and headers written to
 * files in a temporary folder, which leaves standard output for the status code alone. LogIn
 * builds on Curl: it takes the key from the login page and sends the scrambled account back under
 * it.
 */
#include "curl_client.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "devicesim/device_simulator.h"
#include "devicesim/qmx_recorder.h"
#include "scoped_temp_folder.h"

namespace qmxtest {

namespace {

// Addresses and options go into the shell command as they are, so a URL may not contain a single
// quote.
std::string Run(const std::string& command, int* exit) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  // Adds by count, so zero bytes in the output are kept.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  *exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

CurlResult Curl(const std::string& url, const std::string& options) {
  lumora::test::TempFolder folder("qmx-curl-");
  const std::string body = folder.Child("body");
  const std::string headers = folder.Child("headers");
  CurlResult result;
  const std::string code = Run("curl -s -o '" + body + "' -D '" + headers + "' -w '%{http_code}' " + options + " '" + url + "'",
                               &result.exit);
  result.status = std::atoi(code.c_str());
  result.headers = ReadAll(headers);
  const std::string bytes = ReadAll(body);
  result.body.assign(bytes.begin(), bytes.end());
  return result;
}

std::string CurlTrace(const std::vector<std::string>& urls) {
  std::string command = "curl -s -v";
  for (const std::string& url : urls) command += " -o /dev/null '" + url + "'";
  int exit = 0;
  // curl writes its -v trace to standard error, which has to be joined to the output that the pipe
  // reads.
  return Run(command + " 2>&1", &exit);
}

std::string LogIn(const std::string& base, const std::string& user, const std::string& password) {
  const std::string page = Curl(base + devicesim::QmxPaths::kLoginPage + "?UID=-1&TEMP=1").Text();
  const std::string marker = "\t\t\tvar strKey = \"";
  const size_t at = page.find(marker);
  if (at == std::string::npos) return {};
  const size_t from = at + marker.size();
  const std::string key = page.substr(from, page.find('"', from) - from);
  const std::string answer = Curl(base + devicesim::QmxPaths::kAuth + "?USER=" + devicesim::ScrambleForDevice(user, key) +
                                  "&PASS=" + devicesim::ScrambleForDevice(password, key) + "&KEY=" + key + "&TEMP=1272715200")
                                 .Text();
  // Turning the digits into a number and back drops leading zeros and the line end: UID=00123
  // gives 123. A refused login gives an empty string.
  return answer.rfind("UID=", 0) == 0 ? std::to_string(std::atoi(answer.c_str() + 4)) : std::string();
}

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
  // The first byte is the highest: 00 00 08 28 gives 2088. at() throws when fewer than 4 bytes are
  // left.
  return uint32_t{bytes.at(at)} << 24 | uint32_t{bytes.at(at + 1)} << 16 | uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

}  // namespace qmxtest
