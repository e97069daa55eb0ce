// tinyproxy (the Debian package) started on a free loopback port with a temporary
// configuration, stopped by the destructor.
#pragma once

#include <string>

namespace inet_test {

class Tinyproxy {
 public:
  Tinyproxy();
  ~Tinyproxy();
  Tinyproxy(const Tinyproxy&) = delete;
  Tinyproxy& operator=(const Tinyproxy&) = delete;

  // Empty when it runs, else why not (binary missing, did not start).
  const std::string& Problem() const { return problem_; }
  int Port() const { return port_; }

 private:
  std::string problem_;
  std::string configPath_;
  int port_ = 0;
  int pid_ = -1;
};

}  // namespace inet_test
