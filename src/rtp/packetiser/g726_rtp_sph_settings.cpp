// The packetiser's settings. They take no lock: each is one value that Receive reads once per
// packet. The log interface is the RTP family's (CRphLogMethods).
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
