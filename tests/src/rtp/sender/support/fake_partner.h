// A partner RTP receiver as an outside object would be: its port and SSRC, a record of the
// calls the sender makes after each packet, report blocks of its own making, and its count of
// references.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "lumora/rtp_sender.h"

namespace rtp_sender_test {

class FakePartnerReceiver final : public IDOVLRTPPartnerReceiver {
 public:
  FakePartnerReceiver(ULONG port, ULONG ssrc) : port_(port), ssrc_(ssrc) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP get_Port(ULONG* port) override;
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP get_LocalSSRC(ULONG* ssrc) override;
  STDMETHODIMP Reserved15() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved16() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved18() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved19() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved20() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved21() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved22() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved23() override { return E_NOTIMPL; }
  STDMETHODIMP BuildReportBlock(DOVLSendSenderInfo lastSenderReport, DOVLSendReportBlock* block,
                                DOVLSendSourceState* state) override;
  STDMETHODIMP MarkLocalSender(LONG sender) override;
  STDMETHODIMP StampLocalRtpTime() override;
  STDMETHODIMP put_LocalHoldFlag(BYTE hold) override;

  LONG References() const;
  // "26", "27:0", "25:1", ... in the order of the calls.
  std::vector<std::string> Calls() const;

 private:
  void Note(const std::string& call);

  ULONG port_;
  ULONG ssrc_;
  mutable std::mutex lock_;
  LONG references_ = 1;
  std::vector<std::string> calls_;
};

}  // namespace rtp_sender_test
