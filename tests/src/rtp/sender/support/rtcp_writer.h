// RTCP packets written for the tests from RFC 3550's layouts (section 6), byte by byte: what a
// peer of the sender sends it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rtp_sender_test {

using Bytes = std::vector<BYTE>;

// A receiver report from `ssrc` with no blocks, or with one block about `about`.
Bytes ReceiverReport(DWORD ssrc);
Bytes ReceiverReportAbout(DWORD ssrc, DWORD about, BYTE fraction, DWORD lost, DWORD highest, DWORD jitter);
// A sender report with its five words and no blocks.
Bytes SenderReport(DWORD ssrc, DWORD ntpSeconds, DWORD ntpFraction, DWORD rtp, DWORD packets, DWORD octets);
// An SDES packet with one chunk of (type, text) items.
Bytes Sdes(DWORD ssrc, const std::vector<std::pair<BYTE, std::string>>& items);
Bytes Bye(DWORD ssrc, const std::string& reason);
Bytes Join(const std::vector<Bytes>& packets);

}  // namespace rtp_sender_test
