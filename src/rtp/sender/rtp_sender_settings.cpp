// The RTP sender's settings: every method under the settings lock but get_LocalPort, which
// reads single values. The channels' settings are refused while any worker thread runs, which
// reads them without the lock.
#include <cstring>

#include "common/text_copy.h"
#include "rtp/sender/rtp_sender.h"

namespace {

constexpr const char* kDefaultGroup = "224.0.0.20";
constexpr const char* kDefaultUnicast = "0.0.0.0";
constexpr size_t kTextBytes = 256;

// Multicast mode demands a multicast address; unicast mode takes every other kind that
// KindOfAddressText reports.
BOOL SuitsMode(const char* address, LONG multicast) {
  const AddressKind kind = KindOfAddressText(address);
  return multicast ? kind == AddressKind::kMulticast : kind != AddressKind::kMulticast;
}

}  // namespace

BOOL cDOVLSend_core_main::AnyRunning() const {
  return Running(kRtpSend) || Running(kRtcpSend) || Running(kRtcpReceive);
}

STDMETHODIMP cDOVLSend_core_main::put_Multicast(LONG multicast) {
  CAutoLock lock(&m_settingsLock);
  if (AnyRunning() || (multicast != 0 && multicast != 1)) return E_FAIL;
  m_multicast = multicast;
  if (!SuitsMode(m_channels[kRtpSend].address, multicast)) {
    for (SenderChannel& channel : m_channels) CopyText(channel.address, kTextBytes, multicast ? kDefaultGroup : kDefaultUnicast);
  }
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_Multicast(LONG* multicast) {
  if (multicast == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *multicast = m_multicast;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_Pacing(LONG pacing) {
  CAutoLock lock(&m_settingsLock);
  if (AnyRunning() || (pacing != 0 && pacing != 1)) return E_FAIL;
  m_pacing = pacing;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_Pacing(LONG* pacing) {
  if (pacing == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *pacing = m_pacing;
  return S_OK;
}

// The text must resolve now; it is resolved again, once, when sending starts.
STDMETHODIMP cDOVLSend_core_main::put_Address(const char* address) {
  // The limit leaves room for the terminator: 255 characters fit, 256 are refused. Null gives
  // E_FAIL here, not E_POINTER.
  if (address == nullptr || std::strlen(address) >= kTextBytes) return E_FAIL;
  CAutoLock lock(&m_settingsLock);
  if (AnyRunning()) return E_FAIL;
  UdpAddress resolved;
  int error = 0;
  // This is a test of the name alone, so port 0 will do and the resolved address is dropped; the
  // channels store the text.
  if (!ResolveUdpDestination(address, 0, &resolved, &error)) return E_FAIL;
  for (SenderChannel& channel : m_channels) CopyText(channel.address, kTextBytes, address);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_Address(char* address) {
  if (address == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  // The caller's buffer must hold 256 bytes, since that is the size CopyText is told.
  CopyText(address, kTextBytes, m_channels[kRtpSend].address);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_Port(ULONG port) {
  CAutoLock lock(&m_settingsLock);
  // RTP takes the even port and RTCP the odd one above it: 5004 gives 5004 and 5005. Refusing odd
  // numbers also keeps port + 1 in range, as the highest accepted value is 65534. SetPartners can
  // later replace the RTCP destination port with the partner receiver's.
  if (AnyRunning() || port > 65535 || (port & 1) != 0) return E_FAIL;
  m_channels[kRtpSend].secondPort = static_cast<LONG>(port);
  m_channels[kRtcpSend].secondPort = static_cast<LONG>(port + 1);
  m_channels[kRtcpReceive].firstPort = static_cast<LONG>(port + 1);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_Port(ULONG* port) {
  if (port == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *port = static_cast<ULONG>(m_channels[kRtpSend].secondPort);
  return S_OK;
}

// For the next run only: the RTP send thread clears the bind flag when it ends.
STDMETHODIMP cDOVLSend_core_main::put_LocalPort(ULONG port) {
  CAutoLock lock(&m_settingsLock);
  if (AnyRunning() || port > 65535) return E_FAIL;
  m_channels[kRtpSend].firstPort = static_cast<LONG>(port);
  m_channels[kRtpSend].bindLocal = 1;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_LocalPort(ULONG* port) {
  if (port == nullptr) return E_POINTER;
  const SenderChannel& channel = m_channels[kRtpSend];
  // While a bind is pending, the answer is the port that was asked for. Once the flag is cleared
  // it is the port actually bound, and a negative value means there is none to report.
  if (channel.bindLocal.load() != 0) {
    CAutoLock lock(&m_settingsLock);
    *port = static_cast<ULONG>(channel.firstPort);
    return S_OK;
  }
  const LONG bound = channel.boundPort.load();
  if (bound < 0) return E_FAIL;
  *port = static_cast<ULONG>(bound);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_TTL(ULONG ttl) {
  CAutoLock lock(&m_settingsLock);
  if (AnyRunning() || ttl > 127) return E_FAIL;
  m_channels[kRtpSend].ttl = static_cast<LONG>(ttl);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_TTL(ULONG* ttl) {
  if (ttl == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *ttl = static_cast<ULONG>(m_channels[kRtpSend].ttl);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_SSRC(ULONG ssrc) {
  CAutoLock lock(&m_settingsLock);
  if (AnyRunning()) return E_FAIL;
  // SetLocalSSRC takes the settings lock a second time, which works because a critical section can
  // be re-entered by the thread that holds it.
  return SetLocalSSRC(ssrc);
}

STDMETHODIMP cDOVLSend_core_main::get_SSRC(ULONG* ssrc) {
  if (ssrc == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  CAutoLock list(&m_listLock);
  *ssrc = m_session.Local().ssrc;
  return S_OK;
}

// Unlike put_SSRC, this does not check for running threads. The value may not last: StartSession
// draws a random SSRC when the filter runs its own RTCP, and SetPartners takes the partner
// receiver's when both partners are given.
STDMETHODIMP cDOVLSend_core_main::SetLocalSSRC(ULONG ssrc) {
  CAutoLock lock(&m_settingsLock);
  // The settings lock is taken before the list lock, as elsewhere in the sender; the reverse order
  // could deadlock with these methods.
  CAutoLock list(&m_listLock);
  m_session.Table().SetLocalSsrc(ssrc);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_Sending(LONG* sending) {
  if (sending == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *sending = Running(kRtpSend) ? 1 : 0;
  return S_OK;
}

// Stored and shown only.
STDMETHODIMP cDOVLSend_core_main::put_SenderInterval(LONG seconds) {
  CAutoLock lock(&m_settingsLock);
  // Pacing must already be on, so put_Pacing(1) comes first. The value is kept in milliseconds, 8
  // seconds as 8000.0, and turning pacing off later does not reset it.
  if (m_pacing != 1 || seconds < 8 || seconds > 10000) return E_FAIL;
  m_sendInterval = seconds * 1000.0;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_SenderInterval(LONG* seconds) {
  if (seconds == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *seconds = static_cast<LONG>(m_sendInterval / 1000.0);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_PacketPause(ULONG milliseconds) {
  CAutoLock lock(&m_settingsLock);
  // This too needs pacing switched on first, but a running thread does not block it, and 0 is
  // allowed.
  if (m_pacing != 1 || milliseconds > 2000) return E_FAIL;
  m_packetPause = milliseconds;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_PacketPause(ULONG* milliseconds) {
  if (milliseconds == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *milliseconds = m_packetPause;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_Reserved(LONG) {
  CAutoLock lock(&m_settingsLock);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_Reserved(LONG*) {
  CAutoLock lock(&m_settingsLock);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_SendOption(BYTE option) {
  CAutoLock lock(&m_settingsLock);
  // Zero is the one value accepted; anything else is refused and the stored option stays.
  if (option != 0) return E_FAIL;
  m_sendOption = option;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_SendOption(BYTE* option) {
  if (option == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *option = m_sendOption;
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::put_RtcpBandwidth(LONG bitsPerSecond) {
  CAutoLock lock(&m_settingsLock);
  // The host counts in bits, the session in bytes: 4000 is stored as 500.0. Multiplying by 0.125
  // is exact for these values, so get_RtcpBandwidth returns the number that was put. The change is
  // allowed during a session, and the list lock guards the session while it is made.
  if (bitsPerSecond < 1 || bitsPerSecond > 1000000) return E_FAIL;
  m_rtcpBandwidth = bitsPerSecond * 0.125;
  CAutoLock list(&m_listLock);
  m_session.SetBandwidth(m_rtcpBandwidth);
  return S_OK;
}

STDMETHODIMP cDOVLSend_core_main::get_RtcpBandwidth(LONG* bitsPerSecond) {
  if (bitsPerSecond == nullptr) return E_POINTER;
  CAutoLock lock(&m_settingsLock);
  *bitsPerSecond = static_cast<LONG>(m_rtcpBandwidth * 8.0);
  return S_OK;
}
