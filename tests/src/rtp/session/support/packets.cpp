/*
 * Builds the packets that tests feed in and moves datagrams between memory and files. RtpPacket
 * lays out the bytes and RtpView runs them through CheckRtpHeader, so views come from the checked
 * parser and are not filled in by hand. ReadCapture and WriteCapture share one framing, so each
 * can handle the other's files, while WritePcap wraps datagrams in IPv4 and UDP headers for a
 * dissector. The remaining helpers run shell commands, split their output and form paths and test
 * names.
 */
#include "packets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rtp_session_test {

Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits += c;
  }
  // Takes digits in pairs, so an odd last digit is dropped: "80 c" gives the single byte 0x80.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

Bytes RtpPacket(WORD sequence, DWORD timestamp, DWORD ssrc, BYTE payloadType, size_t payload) {
  Bytes out(12 + payload, 0);
  // Version 2 in the top two bits, with no padding, no extension and no CSRC entries, so the
  // header is exactly 12 bytes.
  out[0] = 0x80;
  out[1] = payloadType & 0x7F;
  out[2] = static_cast<BYTE>(sequence >> 8);
  out[3] = static_cast<BYTE>(sequence);
  for (int i = 0; i < 4; ++i) {
    out[4 + i] = static_cast<BYTE>(timestamp >> (24 - 8 * i));
    out[8 + i] = static_cast<BYTE>(ssrc >> (24 - 8 * i));
  }
  return out;
}

RtpHeaderView RtpView(WORD sequence, DWORD timestamp, DWORD ssrc, BYTE payloadType) {
  const Bytes packet = RtpPacket(sequence, timestamp, ssrc, payloadType);
  RtpHeaderView view{};
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(CheckRtpHeader(packet.data(), packet.size(), &view), RtpHeaderCheck::kOk);
  return view;
}

std::vector<Bytes> ReadCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> out;
  for (size_t at = 0; at + 2 <= data.size();) {
    const size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
    // A record cut short ends the reading, and the complete ones before it are kept. A file that
    // cannot be opened gives an empty list.
    if (at + 2 + length > data.size()) break;
    out.emplace_back(data.begin() + at + 2, data.begin() + at + 2 + length);
    at += 2 + length;
  }
  return out;
}

void WriteCapture(const std::string& path, const std::vector<Bytes>& datagrams) {
  std::ofstream out(path, std::ios::binary);
  for (const Bytes& datagram : datagrams) {
    // High byte first, as ReadCapture expects: 300 bytes are written as 0x01 0x2C. Two bytes limit
    // a datagram to 65535.
    const char head[2] = {static_cast<char>(datagram.size() >> 8), static_cast<char>(datagram.size())};
    out.write(head, 2);
    out.write(reinterpret_cast<const char*>(datagram.data()), static_cast<std::streamsize>(datagram.size()));
  }
}

namespace {

// Writes the low `bytes` bytes of value: 0x1234 in two bytes becomes 12 34 in big-endian order and
// 34 12 otherwise.
void Put(std::ofstream& out, uint32_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
    out.put(static_cast<char>((value >> shift) & 0xFF));
  }
}

}  // namespace

void WritePcap(const std::string& path, const std::vector<Bytes>& datagrams, WORD port) {
  std::ofstream out(path, std::ios::binary);
  // pcap file header: magic, version 2.4, zone 0, accuracy 0, snap length, link type 101 (raw IP).
  Put(out, 0xA1B2C3D4u, 4, false);
  Put(out, 2, 2, false);
  Put(out, 4, 2, false);
  Put(out, 0, 4, false);
  Put(out, 0, 4, false);
  Put(out, 65535, 4, false);
  Put(out, 101, 4, false);
  uint32_t second = 1;
  for (const Bytes& datagram : datagrams) {
    // Each length includes its own header: a 16-byte datagram gives 24 for UDP and 44 for IP.
    const uint32_t udpLength = 8 + static_cast<uint32_t>(datagram.size());
    const uint32_t ipLength = 20 + udpLength;
    // Records are stamped one whole second apart, which keeps their order visible.
    Put(out, second++, 4, false);
    Put(out, 0, 4, false);
    // Captured and original length are equal because nothing is cut off.
    Put(out, ipLength, 4, false);
    Put(out, ipLength, 4, false);
    // IPv4 header without a checksum (the dissector does not check it), UDP without one.
    Put(out, 0x45000000u | ipLength, 4, true);
    Put(out, 0, 4, true);
    // Time to live 64, protocol 17 (UDP), checksum left at 0.
    Put(out, 0x40110000u, 4, true);
    Put(out, 0x7F000001u, 4, true);
    Put(out, 0x7F000001u, 4, true);
    Put(out, (40000u << 16) | port, 4, true);
    Put(out, udpLength << 16, 4, true);
    out.write(reinterpret_cast<const char*>(datagram.data()), static_cast<std::streamsize>(datagram.size()));
  }
}

int RunCommand(const std::string& command, std::string* output) {
  output->clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  // The loop above has read to the end of the output, so the command cannot be stuck on a full
  // pipe while pclose waits for it.
  return pclose(pipe);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::string FixturePath(const std::string& name) { return std::string(LUMORA_RTP_SESSION_FIXTURES) + "/" + name; }

std::string TestName(const char* description) {
  std::string name;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* p = description; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

std::string ScriptPath(const std::string& name) { return std::string(LUMORA_RTP_SESSION_SCRIPTS) + "/" + name; }

}  // namespace rtp_session_test
