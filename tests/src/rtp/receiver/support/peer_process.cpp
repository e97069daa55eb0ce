/*
 * Runs a shell command on a background thread that drains its pipe to the end and then stores the
 * exit status, and parses such collected text into maps of keys and values.
 */
#include "peer_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace rtp_receiver_test {

void PeerProcess::Start(const std::string& command) {
  done_ = false;
  thread_ = std::thread([this, command] {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe != nullptr) {
      char buffer[4096];
      size_t got = 0;
      while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output_.append(buffer, got);
      const int status = pclose(pipe);
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Set last, so output_ and status_ are settled once Done() is true; before that the thread may
    // still be appending.
    done_ = true;
  });
}

int PeerProcess::Wait() {
  if (thread_.joinable()) thread_.join();
  return status_;
}

std::vector<std::map<std::string, std::string>> PeerSources(const std::string& output) {
  std::vector<std::map<std::string, std::string>> sources;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("SOURCE ", 0) != 0) continue;
    std::map<std::string, std::string> fields;
    std::istringstream words(line.substr(7));
    std::string word;
    while (words >> word) {
      // Splits at the first '=', so "a=b=c" gives key a and value "b=c"; a word without one is
      // dropped.
      const size_t equals = word.find('=');
      if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    sources.push_back(fields);
  }
  return sources;
}

std::string ReceiverScript(const std::string& name) { return std::string(LUMORA_RTP_RECEIVER_SCRIPTS) + "/" + name; }

}  // namespace rtp_receiver_test
