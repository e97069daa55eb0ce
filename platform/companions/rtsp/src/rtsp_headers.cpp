/*
 * Turns header values of RTSP answers into plain structures, without keeping state. Each reader
 * takes null for a missing header and answers with false, an empty container or kUnusable. Numbers
 * out of range are dropped in favour of the defaults, so callers need not check ranges again.
 */
#include "rtsp_headers.h"

#include <gst/rtsp/gstrtsptransport.h>

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace lumora_rtsp {
namespace {

// The early return matters: for text of blanks only, `first` is npos and substr would throw.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int PortOf(int value) { return value > 0 && value <= 65535 ? value : 0; }

}  // namespace

// `session` is written only on success, so a bad header leaves the caller's values alone.
// "ab12;timeout=30" gives the id "ab12" and 30 seconds.
bool ReadSessionHeader(const char* value, SessionHeader& session) {
  if (value == nullptr) return false;
  const std::string text = value;
  size_t semicolon = text.find(';');
  SessionHeader read;
  read.id = Trimmed(text.substr(0, semicolon));
  if (read.id.empty() || read.id.size() > 255) return false;
  while (semicolon != std::string::npos) {
    const size_t next = text.find(';', semicolon + 1);
    // For the last parameter `next` is npos; the length is then huge and substr cuts it to the end
    // of the text.
    const std::string parameter = Trimmed(text.substr(semicolon + 1, next - semicolon - 1));
    if (strncasecmp(parameter.c_str(), "timeout", 7) == 0) {
      const size_t equals = parameter.find('=');
      const long seconds = equals == std::string::npos ? 0 : strtol(parameter.c_str() + equals + 1, nullptr, 10);
      // Zero, negative, unreadable or longer than a day (86400 s): the default of 60 stays.
      if (seconds > 0 && seconds <= 86400) read.timeoutSeconds = static_cast<int>(seconds);
    }
    semicolon = next;
  }
  session = read;
  return true;
}

std::vector<std::string> ReadCommaList(const char* value) {
  std::vector<std::string> items;
  if (value == nullptr) return items;
  const std::string text = value;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t comma = text.find(',', begin);
    // The last item ends with the text; `begin` then becomes size + 1, which ends the loop.
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(begin, comma - begin);
    const size_t first = item.find_first_not_of(" \t\"");
    if (first != std::string::npos) items.push_back(item.substr(first, item.find_last_not_of(" \t\"") - first + 1));
    begin = comma + 1;
  }
  return items;
}

std::set<std::string> ReadPublicMethods(const char* value) {
  std::set<std::string> methods;
  for (std::string method : ReadCommaList(value)) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : method) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (method.size() <= 32) methods.insert(method);
  }
  return methods;
}

// The kind stays kUnusable unless the first choice parses as RTP over a known lower transport.
// "RTP/AVP/TCP;unicast;interleaved=2-3" gives kInterleaved with channels 2 and 3.
TransportAnswer ReadTransportAnswer(const char* value) {
  TransportAnswer answer;
  if (value == nullptr) return answer;
  std::string first = value;
  first = Trimmed(first.substr(0, first.find(',')));  // a list: the server's first choice
  GstRTSPTransport* transport = nullptr;
  if (gst_rtsp_transport_new(&transport) != GST_RTSP_OK) return answer;
  if (gst_rtsp_transport_parse(first.c_str(), transport) == GST_RTSP_OK && transport->trans == GST_RTSP_TRANS_RTP) {
    if (transport->lower_transport == GST_RTSP_LOWER_TRANS_TCP) {
      answer.kind = AnsweredTransport::kInterleaved;
      const int rtp = transport->interleaved.min;
      const int rtcp = transport->interleaved.max;
      if (rtp >= 0 && rtp <= 255) answer.rtpChannel = rtp;
      // The same channel for both could not tell RTCP from RTP, so it counts as no RTCP channel
      // given.
      if (rtcp >= 0 && rtcp <= 255 && rtcp != rtp) answer.rtcpChannel = rtcp;
    } else if (transport->lower_transport == GST_RTSP_LOWER_TRANS_UDP_MCAST) {
      answer.kind = AnsweredTransport::kMulticast;
    } else if (transport->lower_transport == GST_RTSP_LOWER_TRANS_UDP) {
      answer.kind = AnsweredTransport::kUdp;
      answer.serverRtpPort = PortOf(transport->server_port.min);
      answer.serverRtcpPort = PortOf(transport->server_port.max);
      // Equal ports are treated likewise: 5000-5000 leaves RTP at 5000 and RTCP at 0.
      if (answer.serverRtcpPort == answer.serverRtpPort) answer.serverRtcpPort = 0;
    }
  }
  gst_rtsp_transport_free(transport);
  return answer;
}

}  // namespace lumora_rtsp
