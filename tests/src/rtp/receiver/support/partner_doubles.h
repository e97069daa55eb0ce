// Doubles of the receivers' two partners: the partner RTP sender {EB0C2636-...}, whose methods
// the receivers call at slots 10 (get port), 16 (get SSRC), 39 (sender information) and 40
// (set SSRC), and a partner receiver (a receiver of this module whose get_Port and
// BuildReportBlock are watched). A call through any other slot of the sender is recorded as a
// stray. SlotOf tells where a method sits in its interface's table, so that the tests can hold
// the interfaces' layout against the slots the partners are known to have.
#pragma once

#include <objbase.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "lumora/rtp_receiver.h"
#include "rtp/receiver/rtp_receiver.h"

namespace rtp_receiver_test {

// The table slot of a virtual method (the Itanium C++ ABI keeps 1 + its byte offset in the
// table in a pointer to it), IUnknown's three at 0 to 2.
template <class Method>
int SlotOf(Method method) {
  static_assert(sizeof(Method) == 2 * sizeof(void*), "a pointer to a member function");
  ptrdiff_t bits = 0;
  std::memcpy(&bits, &method, sizeof bits);
  return static_cast<int>((bits - 1) / static_cast<ptrdiff_t>(sizeof(void*)));
}

class PartnerSenderDouble final : public IRtpPartnerSender {
 public:
  IUnknown* Unknown() { return this; }
  LONG References() const { return references_; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references_); }

  STDMETHODIMP get_Port(DWORD* value) override;
  STDMETHODIMP get_SSRC(DWORD* value) override;
  STDMETHODIMP GetSenderInfo(RtpSenderInfoWords* value) override;
  STDMETHODIMP put_SSRC(DWORD value) override;
#define LUMORA_STRAY(n) \
  STDMETHODIMP PartnerMethod##n() override { return Stray(n); }
  LUMORA_STRAY(3) LUMORA_STRAY(4) LUMORA_STRAY(5) LUMORA_STRAY(6) LUMORA_STRAY(7) LUMORA_STRAY(8) LUMORA_STRAY(9)
  LUMORA_STRAY(11) LUMORA_STRAY(12) LUMORA_STRAY(13) LUMORA_STRAY(14) LUMORA_STRAY(15) LUMORA_STRAY(17)
  LUMORA_STRAY(18) LUMORA_STRAY(19) LUMORA_STRAY(20) LUMORA_STRAY(21) LUMORA_STRAY(22) LUMORA_STRAY(23)
  LUMORA_STRAY(24) LUMORA_STRAY(25) LUMORA_STRAY(26) LUMORA_STRAY(27) LUMORA_STRAY(28) LUMORA_STRAY(29)
  LUMORA_STRAY(30) LUMORA_STRAY(31) LUMORA_STRAY(32) LUMORA_STRAY(33) LUMORA_STRAY(34) LUMORA_STRAY(35)
  LUMORA_STRAY(36) LUMORA_STRAY(37) LUMORA_STRAY(38)
#undef LUMORA_STRAY

  DWORD port = 7000;
  DWORD ssrc = 0x5E11DE55;
  RtpSenderInfoWords info{0xE5000000, 0x80000000, 123456, 42, 4200};
  std::atomic<int> portCalls{0};
  std::atomic<int> ssrcCalls{0};
  std::atomic<int> infoCalls{0};
  std::atomic<DWORD> ssrcGiven{0};
  std::atomic<int> ssrcSets{0};
  std::atomic<int> strayCalls{0};
  std::atomic<int> lastStraySlot{-1};

 private:
  HRESULT Stray(int slot) {
    ++strayCalls;
    lastStraySlot = slot;
    return E_NOTIMPL;
  }
  std::atomic<LONG> references_{1};
};

// A receiver of this module as another's partner, its two partner methods watched.
class PartnerReceiverDouble final : public CRtpReceiverFilter {
 public:
  static constexpr DWORD kMarkJitter = 777;  // what its blocks carry as jitter
  static constexpr LONG kPort = 8000;

  explicit PartnerReceiverDouble(HRESULT* phr) : CRtpReceiverFilter(RecorderRtpReceiverBuild(), nullptr, phr) {}
  IUnknown* Unknown() { return static_cast<IRTPReceiver*>(this); }

  STDMETHODIMP get_Port(LONG* port) override;
  STDMETHODIMP BuildReportBlock(RtpSenderInfoWords lastSenderReport, RtpReportBlockWords* block,
                                RtpSequenceWords* sequence) override;

  std::atomic<int> portCalls{0};
  std::atomic<int> blockCalls{0};
  std::mutex lock;
  RtpSequenceWords lastSequence{};  // under lock
};

}  // namespace rtp_receiver_test
