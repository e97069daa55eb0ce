// The rows of the kernel's socket tables (/proc/net/tcp and tcp6, udp and udp6): which sockets
// of any process on this machine are bound to which local port, in which state. For tests that
// must see a port taken without taking it themselves.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace lumora::test {

struct SocketRow {
  int localPort = 0;
  int state = 0;  // the kernel's TCP state number (0x0A: listening); 7 for an unconnected UDP socket
  unsigned long inode = 0;
};

// Both families' rows of `protocol` ("tcp" or "udp").
inline std::vector<SocketRow> SocketRows(const std::string& protocol) {
  std::vector<SocketRow> rows;
  for (const std::string& table : {"/proc/net/" + protocol, "/proc/net/" + protocol + "6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      char local[64];
      SocketRow row;
      if (std::sscanf(line.c_str(), "%*d: %63s %*s %x %*s %*s %*s %*s %*s %lu", local, &row.state, &row.inode) != 3)
        continue;
      const std::string address = local;
      const size_t colon = address.rfind(':');
      if (colon == std::string::npos) continue;
      row.localPort = std::stoi(address.substr(colon + 1), nullptr, 16);
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace lumora::test
