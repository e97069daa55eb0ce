/*
 * On the Receive thread ReceiveBeforeQueue decides whether a packet is dropped or queued and sends
 * the notices; ReceiveQueueing counts the units that go in. On the worker thread RunOwnWorker
 * drives the playout, which calls back PacketTaken to count units out and ItemTimes to stamp
 * samples. Single-valued settings are relaxed atomics, read without a lock. Values that must match
 * each other, or that several threads change, such as the sink with its cookie and the count of
 * waiting units, are kept under the settings lock.
 */
#include "rtp/handlers/g726/g726_payload_rules.h"

#include "common/byte_order.h"
#include "rtp/handlers/core/rph_extension.h"
#include "rtp/handlers/core/rph_random.h"

namespace {

constexpr int kStatusSink = 200;
constexpr WORD kItemStreamReset = 13;
constexpr WORD kItemTime = 17;
constexpr WORD kItemHundredths = 18;
constexpr WORD kItemDataBlock = 29;
constexpr BYTE kItem29Unit = 0x02;
constexpr int kUnflaggedPerUnit = 16;

// A view of any RTP packet whose header and extension lie inside it, whatever its type.
bool View(const BYTE* packet, LONG length, RphPacket* view) {
  // The length test comes first so that packet[1] is read only when it exists. The packet's own
  // type is passed as the expected one, so a type other than the configured one is no reason to
  // refuse it here.
  return length >= 12 && CheckRphPacket(packet, length, packet[1] & 0x7F, view) == RphPacketCheck::kOk;
}

}  // namespace

CG726PayloadRules::CG726PayloadRules(CRphCore& core, RphTickFunction tick)
    : CRphFormat(core), tick_(tick), playout_(*this, core) {}

// ---- settings ----

HRESULT CG726PayloadRules::PutReorder(LONG reorder) {
  // The lock is taken inside the callable, around the store alone, not around the whole restart.
  // RunOwnWorker begins with a playout restart, so packets held under the old setting do not meet
  // the new one.
  return m_rph.RestartWorker([&] {
    CAutoLock guard(&m_rph.SettingsLock());
    reorder_.store(reorder != 0 ? 1 : 0, std::memory_order_relaxed);
  });
}

LONG CG726PayloadRules::Reorder() const { return reorder_.load(std::memory_order_relaxed); }

HRESULT CG726PayloadRules::PutUpperMark(LONG count) {
  if (FAILED(m_rph.PutUpperMark(count, kMaxMark))) return E_FAIL;
  // For payload type 100 the caller's count only has to pass the first call. A second call then
  // asks for 1000, so a request for 300 returns S_OK without 300 being the mark asked for last.
  if (m_rph.PayloadType() == kPayloadType16Channel) m_rph.PutUpperMark(kUpperMark16Channel, kUpperMark16Channel);
  return S_OK;
}

HRESULT CG726PayloadRules::PutBitRate(LONG kbps) {
  if (kbps != 16 && kbps != 24 && kbps != 32 && kbps != 40 && kbps != 2048) return E_FAIL;
  bitRate_.store(kbps, std::memory_order_relaxed);
  return S_OK;
}

HRESULT CG726PayloadRules::PutPacketInterval(LONG milliseconds) {
  // Zero is accepted: the playout then does not sleep between paced deliveries.
  if (milliseconds < 0) return E_FAIL;
  return m_rph.RestartWorker([&] {
    CAutoLock guard(&m_rph.SettingsLock());
    packetInterval_.store(milliseconds, std::memory_order_relaxed);
  });
}

void CG726PayloadRules::PutOptionA(LONG value) {
  CAutoLock guard(&m_rph.SettingsLock());
  optionA_.store(value != 0 ? 1 : 0, std::memory_order_relaxed);
}

LONG CG726PayloadRules::OptionA() { return optionA_.load(std::memory_order_relaxed); }

void CG726PayloadRules::PutOptionB(LONG value) {
  CAutoLock guard(&m_rph.SettingsLock());
  optionB_.store(value != 0 ? 1 : 0, std::memory_order_relaxed);
}

LONG CG726PayloadRules::OptionB() { return optionB_.load(std::memory_order_relaxed); }

void CG726PayloadRules::PutNotifyWindow(HWND window) {
  CAutoLock guard(&m_rph.SettingsLock());
  notifyWindow_ = window;
}

HRESULT CG726PayloadRules::PutDataBlockCallback(LONG on) {
  if (on != 0 && on != 1) return E_FAIL;
  dataBlockCallback_.store(on, std::memory_order_relaxed);
  return S_OK;
}

LONG CG726PayloadRules::UnitsQueued() {
  CAutoLock guard(&m_rph.SettingsLock());
  return unitsQueued_;
}

HRESULT CG726PayloadRules::PutEventMode(LONG mode) {
  if (mode != 0 && mode != 1) return E_FAIL;
  eventMode_.store(mode, std::memory_order_relaxed);
  // Clearing the flag lets the next admitted packet raise the first-packet notice again, even in
  // mid-stream. A refused mode returns earlier and leaves the flag alone.
  firstNotified_.store(false, std::memory_order_relaxed);
  return S_OK;
}

void CG726PayloadRules::PutStartDelay(LONG milliseconds) {
  startDelay_.store(milliseconds, std::memory_order_relaxed);
  // The next packet that PassStartDelay examines becomes the new zero point for the delay.
  startTimeSet_.store(false, std::memory_order_relaxed);
}

void CG726PayloadRules::SetEventCallback(IFilterNotify* sink, LONG cookie) {
  CAutoLock guard(&m_rph.SettingsLock());
  notify_ = sink;
  // Sink and cookie change under one lock, so a reader gets a matching pair. The sink is kept as a
  // plain pointer with no reference taken here.
  notifyCookie_ = sink != nullptr ? cookie : 0;
}

HRESULT CG726PayloadRules::PutTimeFromExtension(LONG on) {
  if (on != 0 && on != 1) return E_FAIL;
  timeFromExtension_.store(on, std::memory_order_relaxed);
  return S_OK;
}

// ---- filter operations ----

void CG726PayloadRules::StartStreaming() {
  receiveLast_ = kRphNoSequence;
  soundNoticeSent_.store(false, std::memory_order_relaxed);
  startDelayPassed_.store(false, std::memory_order_relaxed);
  firstNotified_.store(false, std::memory_order_relaxed);
  {
    // Only this count needs the lock, because the worker lowers it and the host reads it.
    CAutoLock guard(&m_rph.SettingsLock());
    unitsQueued_ = 0;
  }
  statistics_.Reset();
}

// ---- Receive ----

void CG726PayloadRules::NotifyHost(LONG code) {
  IFilterNotify* sink = nullptr;
  LONG cookie = 0;
  {
    // The pair is copied under the lock and the call made after it, so host code does not run
    // while the settings are locked.
    CAutoLock guard(&m_rph.SettingsLock());
    sink = notify_;
    cookie = notifyCookie_;
  }
  if (sink != nullptr) sink->Notify(kStatusSink, code, 0, cookie);
}

// Runs on the worker, from ItemTimes. The block is the whole item: its value starts at the fifth
// byte, after four bytes of item header.
void CG726PayloadRules::Notify301(const BYTE* block, LONG length) {
  IFilterNotify* sink = nullptr;
  LONG cookie = 0;
  {
    CAutoLock guard(&m_rph.SettingsLock());
    sink = notify_;
    cookie = notifyCookie_;
  }
  if (sink == nullptr) return;
  // The sink sees a copy that lives for the call: the packet is not the host's to keep.
  std::vector<BYTE> copy(block, block + length);
  G726RphDataBlock record = {copy.data(), length};
  sink->Notify(kG726RphDataBlockKind, 0, reinterpret_cast<LONG_PTR>(&record), cookie);
}

void CG726PayloadRules::PostNotice(WPARAM code) {
  CAutoLock guard(&m_rph.SettingsLock());
  // Posting only queues the message and does not wait for the window's thread, so it can be done
  // with the lock held.
  if (notifyWindow_ != nullptr) PostMessageA(notifyWindow_, WM_RPH_NOTIFY, code, 0);
}

// A packet that fails the header check counts as carrying no reset and is left for the worker's
// own check to refuse.
bool CG726PayloadRules::CarriesStreamReset(const BYTE* packet, LONG length) {
  RphPacket view;
  bool reset = false;
  if (View(packet, length, &view) && view.header.extension) {
    WalkRphExtensionItems(view, [&](const RphExtensionItem& item) {
      if (item.type == kItemStreamReset && item.bytes[4] == kRphItem13Notice) reset = true;
    });
  }
  return reset;
}

bool CG726PayloadRules::FlaggedUnit(const BYTE* packet, LONG length) {
  RphPacket view;
  bool flagged = false;
  if (View(packet, length, &view) && view.header.extension) {
    WalkRphExtensionItems(view, [&](const RphExtensionItem& item) {
      // The length test proves that the flag byte exists. Only bit 0x02 counts: a value of 0x03
      // flags a unit, 0x01 does not.
      if (item.type == kItemDataBlock && item.length > 4 && (item.bytes[4] & kItem29Unit) != 0) flagged = true;
    });
  }
  return flagged;
}

// The answer depends on the packet's bytes alone. It has to, because ReceiveQueueing adds by it
// and PacketTaken subtracts by it, and both must judge the same packet alike. StatisticsUnit keeps
// a running counter and so cannot serve for this.
bool CG726PayloadRules::CountsAsUnit(const BYTE* packet, LONG length) {
  if (length < 12) return false;
  if ((packet[1] & 0x7F) != kPayloadType16Channel) return true;
  return FlaggedUnit(packet, length);
}

// The 16-channel format: a flagged packet, or the sixteenth since the last unit.
bool CG726PayloadRules::StatisticsUnit(const BYTE* packet, LONG length) {
  if (length < 12) return false;
  if ((packet[1] & 0x7F) != kPayloadType16Channel) return true;
  if (FlaggedUnit(packet, length) || ++unitCounter_ >= kUnflaggedPerUnit) {
    unitCounter_ = 0;
    return true;
  }
  return false;
}

// The queue is emptied: the sequence starts anew on both sides.
void CG726PayloadRules::ForgetQueued() {
  // The sequence and the statistics counter belong to the Receive thread and need no lock; the
  // count of units is shared with the worker and does.
  receiveLast_ = kRphNoSequence;
  unitCounter_ = 0;
  CAutoLock guard(&m_rph.SettingsLock());
  unitsQueued_ = 0;
}

// The RTP clock by payload type: 8 kHz for G.726 (97) and G.711 (0), 48 kHz for 99, else 16 kHz.
// The distance from the first packet is taken modulo 2^32.
bool CG726PayloadRules::PassStartDelay(const BYTE* packet, LONG length) {
  // A packet too short for a timestamp passes, so the delay does not swallow it.
  if (length < 12) return true;
  const LONG type = packet[1] & 0x7F;
  const LONGLONG clock = type == 97 || type == 0 ? 8000 : type == 99 ? 48000 : 16000;
  const DWORD timestamp = ReadBigEndian32(packet + 4);
  if (!startTimeSet_.exchange(true, std::memory_order_relaxed)) startTimestamp_ = timestamp;
  // The signed difference survives a wrap: from 0xFFFFFF00 to 0x00000100 is 512 ticks, or 64 ms at
  // 8 kHz. A packet older than the first gives a negative distance and is held back.
  const int32_t ticks = static_cast<int32_t>(timestamp - startTimestamp_);
  // With a delay of 500 ms at 8 kHz, 3999 ticks give 499 ms and are refused, while 4000 give 500
  // and pass. From then on the flag spares later packets this test.
  if (ticks < 0 || static_cast<LONGLONG>(ticks) * 1000 / clock < StartDelay()) return false;
  startDelayPassed_.store(true, std::memory_order_relaxed);
  return true;
}

// The order matters. A reset is handled first, so it works even during the start delay, and a
// packet dropped by either step reaches neither the statistics nor the first-packet notice. 0x10
// is the extension bit of the RTP header; without it there are no items to look for.
RphAdmit CG726PayloadRules::ReceiveBeforeQueue(const BYTE* packet, LONG length) {
  if (length >= 12 && (packet[0] & 0x10) != 0) {
    if (CarriesStreamReset(packet, length)) {
      PostNotice(kG726RphStreamReset);
      // Set back so that the next packet with an extension announces sound again after the reset.
      soundNoticeSent_.store(false, std::memory_order_relaxed);
      m_rph.FlushQueue();
      ForgetQueued();
      return RphAdmit::kDrop;
    }
    if (!soundNoticeSent_.exchange(true, std::memory_order_relaxed)) PostNotice(kG726RphSoundArrives);
  }
  if (EventMode() == 1 && StartDelay() != 0 && !startDelayPassed_.load(std::memory_order_relaxed) &&
      !PassStartDelay(packet, length)) {
    return RphAdmit::kDrop;
  }
  // With no statistics window in use, the clock is not read and the packet is not parsed for its
  // unit.
  if (statistics_.Windows() != 0) statistics_.Update(tick_(), length, StatisticsUnit(packet, length));
  if (length >= 12) receiveLast_ = ReadBigEndian16(packet + 2);
  // The exchange stands last so that the flag is used up only when the notice is really due;
  // placed earlier, a packet in another mode would consume it.
  if (m_rph.QueueWaitMode() == 0 && EventMode() == 1 && !firstNotified_.exchange(true, std::memory_order_relaxed)) {
    NotifyHost(kG726RphFirstPacket);
  }
  return RphAdmit::kPass;
}

RphOverflow CG726PayloadRules::ReceiveOverflow(LONG receiveCount, LONG queued) {
  // The count is cleared before the core is told to flush, so the packet that caused the overflow
  // can be counted afresh when it is queued.
  ForgetQueued();
  if (EventMode() == 1) NotifyHost(kG726RphQueueFlushed);
  return RphOverflow::kFlushAndQueue;
}

void CG726PayloadRules::ReceiveQueueing(const BYTE* packet, LONG length) {
  if (EventMode() != 1 || !CountsAsUnit(packet, length)) return;
  CAutoLock guard(&m_rph.SettingsLock());
  ++unitsQueued_;
}

// ---- worker ----

void CG726PayloadRules::PacketTaken(const BYTE* packet, LONG length) {
  if (EventMode() != 1 || !CountsAsUnit(packet, length)) return;
  CAutoLock guard(&m_rph.SettingsLock());
  // The count may already be zero: ForgetQueued can clear it while a packet is on its way to the
  // worker, and packets queued before event mode was switched on were not counted. The test keeps
  // it from going negative.
  if (unitsQueued_ > 0) --unitsQueued_;
}

// Gaps are closed by the hold limit, not by a time-out: the timer is made (its name drawn as
// every handler's is) but never armed. The sleeps between deliveries end early when the worker
// is to stop.
bool CG726PayloadRules::RunOwnWorker(CRphWorkerControl& worker) {
  HANDLE timer = CreateRphReorderTimer(worker.Random());
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  playout_.Restart();
  const auto running = [&worker] { return worker.Running(); };
  while (worker.Running()) {
    const DWORD woke = worker.WaitForPackets(INFINITE);
    // The first wait result is the stop event: the loop goes back to test Running(). The second
    // means packets; anything else, such as a failed wait, ends the worker.
    if (woke == WAIT_OBJECT_0) continue;
    if (woke != WAIT_OBJECT_0 + 1) break;
    playout_.HandleWake(running);
    // The clock is read after the delivery, so the time the delivery took is deducted from the
    // sleep.
    const DWORD sleep = playout_.PaceAfterWake(timeGetTime());
    // The stop event is auto reset and this wait may consume it, so it is the test of Running()
    // that ends the loop.
    if (sleep > 0 && worker.Running()) WaitForSingleObject(worker.StopEvent(), sleep);
  }
  // Packets still held for reordering are dropped here, on the thread that owns them.
  playout_.Restart();
  if (timer != nullptr) CloseHandle(timer);
  return true;
}

// Item 17: the sample's time (v, v + 1); item 18: its media time in hundredths (10 c,
// 10 c + 32); item 29, after an item 17 and with the callback on, to the sink. Without
// time-from-extension the sample goes out with no times.
G726SampleTimes CG726PayloadRules::ItemTimes(const RphPacket& packet) {
  G726SampleTimes times;
  bool timeCame = false;
  const bool blocks = DataBlockCallback() != 0;
  WalkRphExtensionItems(packet, [&](const RphExtensionItem& item) {
    if (item.type == kItemTime) {
      const DWORD seconds = ReadBigEndian32(item.bytes + 4);
      // Set even for zero seconds: such an item gives the sample no time but still lets a later
      // item 29 through. An item 29 that comes before item 17 is passed over.
      timeCame = true;
      if (seconds != 0) {
        times.timeSet = true;
        times.start = seconds;
        // Widened before adding, so 0xFFFFFFFF seconds does not wrap to zero.
        times.stop = static_cast<REFERENCE_TIME>(seconds) + 1;
      }
    } else if (item.type == kItemHundredths) {
      const LONGLONG hundredths = ReadBigEndian16(item.bytes + 4);
      times.mediaTimeSet = true;
      // A value of 25 gives media times 250 and 282.
      times.mediaStart = hundredths * 10;
      times.mediaStop = hundredths * 10 + 32;
    } else if (item.type == kItemDataBlock && blocks && timeCame) {
      Notify301(item.bytes, item.length);
    }
  });
  // The times are discarded only after the walk, because the walk also hands item 29 to the sink
  // whatever this setting says.
  if (TimeFromExtension() == 0) return G726SampleTimes{};
  return times;
}

// Milliseconds: (v x 1000, (v + 1) x 1000), then item 18 adds 10 c to the start and 10 c + 1 to
// the stop.
G726SampleTimes CG726StreamPayloadRules::ItemTimes(const RphPacket& packet) {
  G726SampleTimes times;
  WalkRphExtensionItems(packet, [&](const RphExtensionItem& item) {
    if (item.type == kItemTime) {
      const DWORD seconds = ReadBigEndian32(item.bytes + 4);
      if (seconds != 0) {
        times.timeSet = true;
        times.start = static_cast<REFERENCE_TIME>(seconds) * 1000;
        times.stop = (static_cast<REFERENCE_TIME>(seconds) + 1) * 1000;
      }
    } else if (item.type == kItemHundredths) {
      const REFERENCE_TIME hundredths = ReadBigEndian16(item.bytes + 4);
      times.timeSet = true;
      // Added to what item 17 assigned: 5 seconds and 25 hundredths give 5250 and 6251. Alone,
      // item 18 gives 250 and 251. The order counts, since a later item 17 with non-zero seconds
      // overwrites these sums.
      times.start += hundredths * 10;
      times.stop += hundredths * 10 + 1;
    }
  });
  return times;
}
