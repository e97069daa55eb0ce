// The packetiser's interfaces. The settings take no lock: each is one value that Receive reads
// once per packet.
#include "rtp/packetiser/g726_rtp_sph.h"

STDMETHODIMP CG726RTPSPH::put_PayloadType(LONG payloadType) {
  if (payloadType < 96 || payloadType > 127) return E_FAIL;
  m_payloadType = payloadType;
  return S_OK;
}

STDMETHODIMP CG726RTPSPH::get_PayloadType(LONG* payloadType) {
  if (payloadType == nullptr) return E_POINTER;
  *payloadType = m_payloadType;
  return S_OK;
}

STDMETHODIMP CG726RTPSPH::put_PacketSize(ULONG bytes) {
  if (bytes > CRtpPacketiser::kPacketBytes) return E_FAIL;
  m_packetSize = bytes;
  return S_OK;
}

STDMETHODIMP CG726RTPSPH::get_PacketSize(ULONG* bytes) {
  if (bytes == nullptr) return E_POINTER;
  *bytes = m_packetSize;
  return S_OK;
}

STDMETHODIMP CG726RTPSPH::get_Mute(LONG* mute) {
  if (mute == nullptr) return E_POINTER;
  *mute = m_mute;
  return S_OK;
}

STDMETHODIMP CG726RTPSPH::put_Mute(LONG mute) {
  if (mute != 0 && mute != 1) return E_FAIL;
  m_mute = mute;
  return S_OK;
}

// The mode is kept for the host and the log page; the log holds the header line and the lines
// of samples refused.
STDMETHODIMP CG726RTPSPH::put_LogMode(LONG mode) { return m_log.PutMode(mode); }
STDMETHODIMP CG726RTPSPH::get_LogMode(LONG* mode) { return m_log.GetMode(mode); }
STDMETHODIMP CG726RTPSPH::put_LogFile(const char* path) { return m_log.PutFile(path); }
STDMETHODIMP CG726RTPSPH::get_LogFile(char* path) { return m_log.GetFile(path); }
