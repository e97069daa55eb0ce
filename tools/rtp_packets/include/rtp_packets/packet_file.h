// Packet files: each packet as a 16-bit big-endian length and the packet's bytes, repeated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtp_packets {

using Packet = std::vector<uint8_t>;

// False (with a reason) when the file cannot be read or ends inside a packet.
bool ReadPacketFile(const std::string& path, std::vector<Packet>* packets, std::string* error);
bool WritePacketFile(const std::string& path, const std::vector<Packet>& packets);

}  // namespace rtp_packets
