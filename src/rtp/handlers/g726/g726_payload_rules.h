// CG726PayloadRules: what the G.726 handlers add to the payload-handler core. On the Receive
// side: the header-extension item that resets the stream (and the notices of sound arriving),
// event mode's start delay, first-packet and overflow notices, the statistics and the units
// waiting; an overflow empties the queue so that the jitter buffer fills anew. The worker is
// the handler's own (CG726Playout), paced at the packet interval.
//
// The stream variant (CG726StreamPayloadRules) changes only this: no
// notification calls, and sample times in milliseconds from the extension items.
#pragma once

#include <windows.h>

#include <streams.h>

#include <atomic>

#include "lumora/g726_rtp_rph.h"
#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_statistics.h"
#include "rtp/handlers/g726/g726_playout.h"

typedef DWORD (*RphTickFunction)();

// The times a gathered sample goes out with.
struct G726SampleTimes {
  bool timeSet = false;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool mediaTimeSet = false;
  LONGLONG mediaStart = 0;
  LONGLONG mediaStop = 0;
};

class CG726PayloadRules : public CRphFormat {
 public:
  static constexpr RphCoreDefaults kDefaults = {"G726RTPRPH", 97, 10, 5, 1};
  static constexpr LONG kMaxMark = 500;
  static constexpr LONG kPayloadType16Channel = 100;
  static constexpr LONG kPayloadTypeMuLaw = 0;  // G.711 (RFC 3551), taken besides the configured type
  static constexpr LONG kUpperMark16Channel = 1000;

  CG726PayloadRules(CRphCore& core, RphTickFunction tick);

  // ---- filter operations ----
  void StartStreaming();

  // ---- settings (locking as each row says) ----
  HRESULT PutReorder(LONG reorder);  // restarts the worker
  LONG Reorder() const;
  LONG HoldLimit() const { return Reorder() != 0 ? 2 : 1; }
  HRESULT PutUpperMark(LONG count);
  HRESULT PutBitRate(LONG kbps);
  LONG BitRate() const { return bitRate_.load(std::memory_order_relaxed); }
  HRESULT PutPacketInterval(LONG milliseconds);  // restarts the worker
  LONG PacketInterval() const { return packetInterval_.load(std::memory_order_relaxed); }
  void PutOptionA(LONG value);
  LONG OptionA();
  void PutOptionB(LONG value);
  LONG OptionB();
  void PutNotifyWindow(HWND window);
  CRphStatistics& Statistics() { return statistics_; }
  HRESULT PutDataBlockCallback(LONG on);
  LONG DataBlockCallback() const { return dataBlockCallback_.load(std::memory_order_relaxed); }
  LONG UnitsQueued();
  HRESULT PutEventMode(LONG mode);
  LONG EventMode() const { return eventMode_.load(std::memory_order_relaxed); }
  void PutStartDelay(LONG milliseconds);
  LONG StartDelay() const { return startDelay_.load(std::memory_order_relaxed); }
  void SetEventCallback(IFilterNotify* sink, LONG cookie);
  HRESULT PutTimeFromExtension(LONG on);
  LONG TimeFromExtension() const { return timeFromExtension_.load(std::memory_order_relaxed); }

  // ---- CRphFormat ----
  RphAdmit ReceiveBeforeQueue(const BYTE* packet, LONG length) override;
  RphOverflow ReceiveOverflow(LONG receiveCount, LONG queued) override;
  void ReceiveQueueing(const BYTE* packet, LONG length) override;
  void PacketTaken(const BYTE* packet, LONG length) override;
  bool ReadsExtensionItems() override { return true; }
  bool RunOwnWorker(CRphWorkerControl& worker) override;

  // ---- for the playout, on the worker ----
  CG726Playout& Playout() { return playout_; }
  // The configured payload type, or G.711 mu-law.
  bool TakesPayloadType(LONG type) const { return type == m_rph.PayloadType() || type == kPayloadTypeMuLaw; }
  // The times of a sample from the items of the packet that completes it (payload-only
  // packets with an extension); item 29 goes to the notification sink on the way.
  virtual G726SampleTimes ItemTimes(const RphPacket& packet);
  // An empty packet's sample keeps the times it has (time-from-extension on) or has none.
  virtual bool EmptySampleKeepsTime() const { return TimeFromExtension() != 0; }

 protected:
  // IFilterNotify::Notify(200, code, 0, cookie) on the Receive thread.
  virtual void NotifyHost(LONG code);

 private:
  bool PassStartDelay(const BYTE* packet, LONG length);
  // Item 13 with 153 in the packet's extension.
  bool CarriesStreamReset(const BYTE* packet, LONG length);
  // A unit of the statistics and of the units waiting: every packet of another type than the
  // 16-channel one; of that type, a packet whose item 29 flags a unit.
  bool FlaggedUnit(const BYTE* packet, LONG length);
  bool CountsAsUnit(const BYTE* packet, LONG length);
  bool StatisticsUnit(const BYTE* packet, LONG length);
  void ForgetQueued();
  void PostNotice(WPARAM code);
  void Notify301(const BYTE* block, LONG length);

  // The worker's, Receive's and the settings each on lines of their own: what one thread
  // writes at every packet must not share a line with what the other reads at every packet.
  RphTickFunction tick_;
  alignas(64) CG726Playout playout_;
  alignas(64) CRphStatistics statistics_;

  alignas(64) std::atomic<LONG> reorder_{0};
  std::atomic<LONG> bitRate_{32};
  std::atomic<LONG> packetInterval_{20};
  std::atomic<LONG> optionA_{1};
  std::atomic<LONG> optionB_{0};
  std::atomic<LONG> timeFromExtension_{1};
  std::atomic<LONG> dataBlockCallback_{0};
  std::atomic<LONG> eventMode_{0};
  std::atomic<LONG> startDelay_{0};
  HWND notifyWindow_ = nullptr;      // under the settings lock
  IFilterNotify* notify_ = nullptr;  // under the settings lock
  LONG notifyCookie_ = 0;
  LONG unitsQueued_ = 0;  // under the settings lock

  // The Receive thread's.
  alignas(64) std::atomic<bool> soundNoticeSent_{false};
  std::atomic<bool> firstNotified_{false};
  std::atomic<bool> startDelayPassed_{false};
  std::atomic<bool> startTimeSet_{false};
  DWORD startTimestamp_ = 0;
  LONG receiveLast_ = kRphNoSequence;
  int unitCounter_ = 0;
};

class CG726StreamPayloadRules : public CG726PayloadRules {
 public:
  static constexpr RphCoreDefaults kDefaults = {"G726RtpRphStream", 97, 10, 5, 1};

  CG726StreamPayloadRules(CRphCore& core, RphTickFunction tick) : CG726PayloadRules(core, tick) {}

  // Item 17 gives seconds, item 18 hundredths: the time in milliseconds. Item 29 is not read.
  G726SampleTimes ItemTimes(const RphPacket& packet) override;
  bool EmptySampleKeepsTime() const override { return false; }

 protected:
  void NotifyHost(LONG code) override {}
};
