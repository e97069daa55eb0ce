/*
 * Answers the partner-receiver calls with fixed values and logs four of them as text, so a test
 * can compare the order in which they came. The log and the reference count share one mutex, since
 * calls may come from a thread other than the test's. The port and SSRC are set only in the
 * constructor and are read without it.
 */
#include "fake_partner.h"

namespace rtp_sender_test {

STDMETHODIMP FakePartnerReceiver::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDOVLRTPPartnerReceiver) {
    *ppv = static_cast<IDOVLRTPPartnerReceiver*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) FakePartnerReceiver::AddRef() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<ULONG>(++references_);
}

// The test owns the object: the count only tells what others still hold.
STDMETHODIMP_(ULONG) FakePartnerReceiver::Release() {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<ULONG>(--references_);
}

STDMETHODIMP FakePartnerReceiver::get_Port(ULONG* port) {
  *port = port_;
  return S_OK;
}

STDMETHODIMP FakePartnerReceiver::get_LocalSSRC(ULONG* ssrc) {
  *ssrc = ssrc_;
  return S_OK;
}

STDMETHODIMP FakePartnerReceiver::BuildReportBlock(DOVLSendSenderInfo, DOVLSendReportBlock* block,
                                                   DOVLSendSourceState* state) {
  Note("24");
  *block = DOVLSendReportBlock{0, (5u << 8) | 7, 1000, 3, 0, 0};
  // Adds to the caller's own word instead of setting it, so repeated calls with the same state add
  // up: three calls leave it 3 higher.
  state->words[6] += 1;
  return S_OK;
}

STDMETHODIMP FakePartnerReceiver::MarkLocalSender(LONG sender) {
  Note("25:" + std::to_string(sender));
  return S_OK;
}

STDMETHODIMP FakePartnerReceiver::StampLocalRtpTime() {
  Note("26");
  return S_OK;
}

STDMETHODIMP FakePartnerReceiver::put_LocalHoldFlag(BYTE hold) {
  Note("27:" + std::to_string(hold));
  return S_OK;
}

// The count starts at 1 for the test itself, so 1 means that nobody else holds a reference.
LONG FakePartnerReceiver::References() const {
  std::lock_guard<std::mutex> guard(lock_);
  return references_;
}

std::vector<std::string> FakePartnerReceiver::Calls() const {
  std::lock_guard<std::mutex> guard(lock_);
  return calls_;
}

void FakePartnerReceiver::Note(const std::string& call) {
  std::lock_guard<std::mutex> guard(lock_);
  calls_.push_back(call);
}

}  // namespace rtp_sender_test
