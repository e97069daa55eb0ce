// IRTPReceiver's settings: addresses, ports and modes of the three channels, the RTCP bandwidth,
// the host's packet counter, the device's codec and delivery mode.
#include <cstdio>
#include <cstring>

#include "common/text_copy.h"
#include "rtp/receiver/dotted_address.h"
#include "rtp/receiver/rtp_receiver.h"

namespace {

constexpr LONG kHighestPort = 65535;

BOOL IsNumericAddress(const char* text, int family, const char* service) {
  ADDRINFOA hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_family = family;
  hints.ai_socktype = SOCK_DGRAM;
  ADDRINFOA* list = nullptr;
  if (getaddrinfo(text, service, &hints, &list) != 0) return FALSE;
  freeaddrinfo(list);
  return TRUE;
}

BOOL FitsText(const char* text) { return text != nullptr && strnlen(text, kRtpTextLimit + 1) <= kRtpTextLimit; }

}  // namespace

STDMETHODIMP CRtpReceiverFilter::put_Multicast(LONG mode) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->AnyChannelRunning() || (mode != 0 && mode != 1)) return E_FAIL;
  m_gd->multicast = mode;
  if (DottedAddressFits(m_gd->rtp.ipv4.c_str(), mode == 1)) return S_OK;
  for (RtpChannel* channel : {&m_gd->rtp, &m_gd->rtcpSend, &m_gd->rtcpReceive}) {
    channel->ipv4 = mode == 1 ? kDefaultGroup4 : "0.0.0.0";
    channel->ipv6 = mode == 1 ? kDefaultGroup6 : "::";
  }
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_Multicast(LONG* mode) {
  CheckPointer(mode, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *mode = m_gd->multicast;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_MulticastAddress(char* address) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->AnyChannelRunning() || !FitsText(address) || !IsNumericAddress(address, AF_UNSPEC, nullptr)) return E_FAIL;
  for (RtpChannel* channel : {&m_gd->rtp, &m_gd->rtcpSend, &m_gd->rtcpReceive}) channel->ipv4 = address;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_MulticastAddress(char* address) {
  CheckPointer(address, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CopyText(address, kRtpTextLimit + 1, m_gd->rtp.ipv4.c_str());
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_MulticastAddressV6(char* address) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->AnyChannelRunning() || !FitsText(address)) return E_FAIL;
  char service[8];
  std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(m_gd->rtp.firstPort.load()));
  if (!IsNumericAddress(address, AF_INET6, service)) {
    // A filter method shows no dialog: the host hears of the refusal by the result.
    OutputDebugStringA("put_MulticastAddressV6: invalid IPv6 address\n");
    return E_INVALIDARG;
  }
  for (RtpChannel* channel : {&m_gd->rtp, &m_gd->rtcpSend, &m_gd->rtcpReceive}) channel->ipv6 = address;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_MulticastAddressV6(char* address) {
  CheckPointer(address, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CopyText(address, kRtpTextLimit + 1, m_gd->rtp.ipv6.c_str());
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_Port(LONG port) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->AnyChannelRunning() || port < 0 || port > kHighestPort || (port & 1) != 0) return E_FAIL;
  m_gd->rtp.firstPort = port;
  m_gd->rtcpSend.secondPort = port + 1;
  m_gd->rtcpReceive.firstPort = port + 1;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_Port(LONG* port) {
  CheckPointer(port, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *port = m_gd->rtp.firstPort;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_LocalPort(LONG port) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->AnyChannelRunning() || port < 0 || port >= kHighestPort) return E_FAIL;
  m_gd->rtp.localPort = port;
  m_gd->rtcpSend.localPort = port + 1;
  m_gd->rtcpReceive.localPort = port + 1;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_LocalPort(LONG* port) {
  CheckPointer(port, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *port = m_gd->rtp.localPort;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_PortSearchLimit(LONG limit) {
  CAutoLock guard(&m_gd->settingsLock);
  if (m_gd->AnyChannelRunning() || (limit != 0 && limit != 1)) return E_FAIL;
  m_gd->portSearchLimit = limit;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_PortSearchLimit(LONG* limit) {
  CheckPointer(limit, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *limit = m_gd->portSearchLimit;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_Receiving(LONG* receiving) {
  CheckPointer(receiving, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *receiving = m_gd->rtp.running == 1 ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_LocalSSRC(DWORD* ssrc) {
  CheckPointer(ssrc, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  *ssrc = m_gd->session.Table().Local().ssrc;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_RtcpBandwidth(LONG bitsPerSecond) {
  if (bitsPerSecond < 1 || bitsPerSecond > 1000000) return E_FAIL;
  CAutoLock guard(&m_gd->settingsLock);
  m_gd->rtcpSend.bandwidth = bitsPerSecond * 0.125;
  // Taken by the next interval of a running session.
  CAutoLock list(&m_gd->listLock);
  m_gd->session.SetBandwidth(m_gd->rtcpSend.bandwidth);
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_RtcpBandwidth(LONG* bitsPerSecond) {
  CheckPointer(bitsPerSecond, E_POINTER);
  CAutoLock guard(&m_gd->settingsLock);
  *bitsPerSecond = static_cast<LONG>(m_gd->rtcpSend.bandwidth * 8);
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_ReceiveMode(BYTE mode) {
  m_gd->receiveMode = mode;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_ReceiveMode(BYTE* mode) {
  CheckPointer(mode, E_POINTER);
  *mode = m_gd->receiveMode;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_PacketCounter(DWORD** counter) {
  CheckPointer(counter, E_POINTER);
  *counter = m_gd->packetCounter;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_PacketCounter(DWORD* counter) {
  m_gd->packetCounter = counter;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_DeliveryMode(LONG* mode) {
  CheckPointer(mode, E_POINTER);
  *mode = m_gd->deliveryMode;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_DeliveryMode(LONG mode) {
  if (mode < 0 || mode > 3) return E_FAIL;
  m_gd->deliveryMode = mode;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_StreamCodec(LONG* codec) {
  CheckPointer(codec, E_POINTER);
  if (*codec < kRtpCodecJpeg || *codec > kRtpCodecH264KoPx) return E_FAIL;
  m_gd->streamCodec = *codec;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::get_StreamCodec(LONG* codec) {
  CheckPointer(codec, E_POINTER);
  *codec = m_gd->streamCodec;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::SendNotification() {
  HWND window = nullptr;
  {
    CAutoLock guard(&m_gd->settingsLock);
    window = m_gd->http.notifyWindow;
  }
  if (window != nullptr) PostMessageA(window, WM_RTPRECEIVER_CODEC, kRtpReceiverCodecChanged, 0);
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::put_LocalHoldFlag(BYTE hold) {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  m_gd->session.Table().Local().hold = hold;
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::MarkLocalSender() {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  m_gd->session.Table().MarkLocalSender();
  return S_OK;
}

STDMETHODIMP CRtpReceiverFilter::StampLocalRtpTime() {
  CAutoLock guard(&m_gd->settingsLock);
  CAutoLock list(&m_gd->listLock);
  m_gd->session.Table().StampLocalRtpTime(m_gd->clock.TickMs());
  return S_OK;
}
