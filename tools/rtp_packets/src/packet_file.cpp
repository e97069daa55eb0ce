/*
 * Converts between a list of packets and a file of length-prefixed records, reading the whole file
 * into memory before splitting it.
 */
#include "rtp_packets/packet_file.h"

#include <fstream>
#include <iterator>

namespace rtp_packets {

bool ReadPacketFile(const std::string& path, std::vector<Packet>* packets, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "cannot open " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cleared only once the file is open; after a later failure the packets completed so far remain
  // in the list.
  packets->clear();
  for (size_t at = 0; at < bytes.size();) {
    if (bytes.size() - at < 2) {
      if (error != nullptr) *error = path + " ends inside a length";
      return false;
    }
    // High byte first: 0x01, 0x2C is 300. A length of 0 yields an empty packet.
    const size_t length = (static_cast<size_t>(bytes[at]) << 8) | bytes[at + 1];
    at += 2;
    // Comparing with the bytes left keeps the iterators below within the vector.
    if (bytes.size() - at < length) {
      if (error != nullptr) *error = path + " ends inside a packet";
      return false;
    }
    packets->emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return true;
}

bool WritePacketFile(const std::string& path, const std::vector<Packet>& packets) {
  std::ofstream out(path, std::ios::binary);
  for (const Packet& packet : packets) {
    // 65535 is the largest length two bytes hold; packets before an oversized one have already
    // been written.
    if (packet.size() > 0xFFFF) return false;
    const char length[2] = {static_cast<char>(packet.size() >> 8), static_cast<char>(packet.size())};
    out.write(length, 2);
    out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace rtp_packets
