/*
 * Answers the receiver's calls to its partners with preset values and counts them, so that a test
 * can set the fields, let the receiver run and compare the counters. The receiver double is
 * different: its report blocks come from the real base implementation and only their jitter is
 * overwritten.
 */
#include "partner_doubles.h"

namespace rtp_receiver_test {

STDMETHODIMP PartnerSenderDouble::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IRtpPartnerSender) {
    *ppv = static_cast<IRtpPartnerSender*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP PartnerSenderDouble::get_Port(DWORD* value) {
  ++portCalls;
  *value = port;
  return S_OK;
}

STDMETHODIMP PartnerSenderDouble::get_SSRC(DWORD* value) {
  ++ssrcCalls;
  *value = ssrc;
  return S_OK;
}

STDMETHODIMP PartnerSenderDouble::GetSenderInfo(RtpSenderInfoWords* value) {
  ++infoCalls;
  *value = info;
  return S_OK;
}

STDMETHODIMP PartnerSenderDouble::put_SSRC(DWORD value) {
  ssrcGiven = value;
  ++ssrcSets;
  return S_OK;
}

STDMETHODIMP PartnerReceiverDouble::get_Port(LONG* port) {
  ++portCalls;
  *port = kPort;
  return S_OK;
}

STDMETHODIMP PartnerReceiverDouble::BuildReportBlock(RtpSenderInfoWords lastSenderReport, RtpReportBlockWords* block,
                                                     RtpSequenceWords* sequence) {
  ++blockCalls;
  {
    // Copied before the base call, which gets the same pointer and could write through it.
    std::lock_guard<std::mutex> guard(lock);
    lastSequence = *sequence;
  }
  const HRESULT hr = CRtpReceiverFilter::BuildReportBlock(lastSenderReport, block, sequence);
  block->jitter = kMarkJitter;
  return hr;
}

}  // namespace rtp_receiver_test
