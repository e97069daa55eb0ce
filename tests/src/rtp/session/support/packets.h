// RTP packets and RTCP compounds written for the tests from RFC 3550's layouts, byte by byte,
// and the captures of the fixtures ([16-bit big-endian length][datagram] repeated).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rtp/session/rtp_header.h"

namespace rtp_session_test {

using Bytes = std::vector<BYTE>;

// "80 c9 00 01 ..." (spaces free) into bytes.
Bytes Hex(const std::string& text);

// A 12-byte fixed header and `payload` zero bytes.
Bytes RtpPacket(WORD sequence, DWORD timestamp, DWORD ssrc, BYTE payloadType = 96, size_t payload = 4);
// The checked view of such a packet (the test fails when the check does).
RtpHeaderView RtpView(WORD sequence, DWORD timestamp, DWORD ssrc, BYTE payloadType = 96);

std::vector<Bytes> ReadCapture(const std::string& path);
void WriteCapture(const std::string& path, const std::vector<Bytes>& datagrams);
// A pcap file (raw IPv4) with each datagram as UDP from 127.0.0.1:40000 to 127.0.0.1:`port`.
void WritePcap(const std::string& path, const std::vector<Bytes>& datagrams, WORD port);

// Runs `command` through the shell; its standard output in *output, its exit status returned.
int RunCommand(const std::string& command, std::string* output);
std::vector<std::string> Lines(const std::string& text);

std::string FixturePath(const std::string& name);
// A case's description as a test name: letters and digits kept, anything else '_'.
std::string TestName(const char* description);
std::string ScriptPath(const std::string& name);

}  // namespace rtp_session_test
