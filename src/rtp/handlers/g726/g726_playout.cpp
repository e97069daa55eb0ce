/*
 * Turns queued RTP packets into media samples on the worker thread. A wake enters HandleWake,
 * which tries the packets held for reordering and then the queue; a packet goes through Check to
 * Deliver, which gathers small payloads before DeliverGathered sends them downstream.
 * PaceAfterWake then says how long to sleep. The number of the last packet played ties these steps
 * together: it decides what follows, what is a gap and what is marked as a discontinuity. Restart
 * must run before the first wake of a run.
 */
#include "rtp/handlers/g726/g726_playout.h"

#include <cstring>
#include <memory>

#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_extension.h"
#include "rtp/handlers/core/rph_returned_buffer.h"
#include "rtp/handlers/g726/g726_payload_rules.h"

namespace {

constexpr char kSuccess[] = "Success";
constexpr char kInvalidPacket[] = "***Invalid Packet***";
constexpr char kDisorder[] = "***Disorder***";
constexpr char kSizeError[] = "***Packet Size Error***";
constexpr char kHeaderError[] = "***RTP Header Error***";

void ApplyTimes(IMediaSample* sample, const G726SampleTimes& times) {
  if (times.timeSet) {
    // SetTime takes pointers to non-const values, hence the local copies. The null calls matter as
    // well: samples are reused, and one without times would otherwise keep those of its last use.
    REFERENCE_TIME start = times.start;
    REFERENCE_TIME stop = times.stop;
    sample->SetTime(&start, &stop);
  } else {
    sample->SetTime(nullptr, nullptr);
  }
  if (times.mediaTimeSet) {
    LONGLONG start = times.mediaStart;
    LONGLONG stop = times.mediaStop;
    sample->SetMediaTime(&start, &stop);
  } else {
    sample->SetMediaTime(nullptr, nullptr);
  }
}

}  // namespace

CG726Playout::CG726Playout(CG726PayloadRules& rules, CRphCore& core) : rules_(rules), core_(core) {
  // Sized once; Deliver checks against kGatherBytes before copying and does not grow it.
  gathered_.resize(kGatherBytes);
}

void CG726Playout::Restart() {
  last_ = kRphNoSequence;
  held_.Clear();
  refill_ = true;
  pacing_ = kRefilling;
  gatheredBytes_ = 0;
  gatheredDiscontinuity_ = false;
  previous_.clear();
  lastSleep_ = 1;
  paced_ = false;
}

// Loops until a delivery is tried, a gap is given up on or there is nothing ready to play. Dropped
// packets and markers do not end the wake, so they cost no packet interval.
void CG726Playout::HandleWake(const std::function<bool()>& running) {
  for (;;) {
    if (!held_.Empty()) {
      if (DeliverHeldInSequence()) return;
      // The gap before the held packets is given up on once the hold limit is reached.
      if (held_.Count() >= rules_.HoldLimit()) {
        // Only one missing number is given up per wake. With last_ at 10, packets 12 and 13 held
        // and a limit of 2, this wake moves last_ to 11 and the next one delivers 12.
        last_ = NextSequence(last_);
        return;
      }
    }
    if (held_.Empty() && refill_) {
      // The refill state is kept, so PaceAfterWake goes on polling until enough packets wait.
      if (core_.Queue().NumOfData() < RefillThreshold()) return;
      refill_ = false;
      pacing_ = kStarting;
    }
    if (!HandleQueued(running)) return;
  }
}

// Event mode fills the buffer to the lower mark before it plays; otherwise one packet will do.
LONG CG726Playout::RefillThreshold() const { return rules_.EventMode() == 1 ? core_.LowerMark() : 1; }

// The first held packet when it follows the last one delivered.
bool CG726Playout::DeliverHeldInSequence() {
  WORD first = 0;
  if (!held_.Front(&first) || first != NextSequence(last_)) return false;
  WORD sequence = 0;
  BYTE* data = nullptr;
  LONG length = 0;
  if (FAILED(held_.PopFront(&sequence, &data, &length))) return false;
  // Popping hands the buffer over, so it is freed on each way out from here.
  std::unique_ptr<BYTE[]> owned(data);
  RphPacket packet;
  if (Check(data, length, &packet)) {
    core_.Log().WritePacket(kRphLogAll, data, length, "Queue Deliver");
    Deliver(packet, kRphNext);
  }
  // Moves on even when the check or the output refused the packet, as it has left the held list
  // and waiting for its number would be in vain.
  last_ = sequence;
  return true;
}

bool CG726Playout::Check(const BYTE* data, LONG length, RphPacket* packet) {
  const LONG type = length >= 2 ? data[1] & 0x7F : 0;
  // A type the handler takes is checked against itself, so mu-law passes beside the configured
  // type. Any other is compared with the configured type and fails.
  const LONG expected = rules_.TakesPayloadType(type) ? type : core_.PayloadType();
  switch (CheckRphPacket(data, length, expected, packet)) {
    case RphPacketCheck::kEmpty:
      DeliverEmptySample();
      return false;
    case RphPacketCheck::kSizeError:
      core_.Log().WriteText(kRphLogErrors, kSizeError);
      return false;
    case RphPacketCheck::kHeaderError:
      core_.Log().WritePacket(kRphLogErrors, data, length, kHeaderError);
      return false;
    case RphPacketCheck::kOk:
      break;
  }
  // The items are checked here so that ItemTimes later walks only an extension that has passed.
  if (packet->header.extension && !CheckRphExtensionItems(*packet)) {
    core_.Log().WritePacket(kRphLogErrors, data, length, kHeaderError);
    return false;
  }
  return true;
}

// Takes the queue's head: false when the wake ends (a delivery, or nothing queued).
bool CG726Playout::HandleQueued(const std::function<bool()>& running) {
  BYTE* data = nullptr;
  DWORD_PTR size = 0, extra = 0;
  core_.Queue().GetData(&data, &size, &extra);
  if (data == nullptr) {
    // An empty queue starts a new refill, which in event mode means waiting for the lower mark
    // again.
    refill_ = true;
    pacing_ = kRefilling;
    return false;
  }
  if (extra != kRphQueuedPacket) {
    delete[] data;  // a notice's marker, not a packet's copy
    if (extra == kRphQueueFlushed) {
      // After a flush the old numbering means nothing: the next packet starts a new sequence
      // instead of being judged against the last one played.
      last_ = kRphNoSequence;
      held_.Clear();
    }
    return true;
  }
  const LONG length = static_cast<LONG>(size);
  CRphReturnedBuffer owned(core_, data, length);
  // Called before the check because Receive counted the packet before anyone had checked it; a
  // refused packet must be counted out too.
  rules_.PacketTaken(data, length);
  RphPacket packet;
  if (!Check(data, length, &packet)) return true;
  LONG sequenceClass = CompareAudioSequence(last_, packet.Sequence(), kWindow);
  if (rules_.Reorder() != 0) {
    switch (sequenceClass) {
      case kRphNext:
        Deliver(packet, sequenceClass);
        return false;
      case kRphSkip:
        Deliver(packet, sequenceClass);
        // Delivering moved the sequence to the new place, so packets held from before the jump are
        // dropped.
        held_.Clear();
        return false;
      case kRphDisorder:
        core_.Log().WritePacket(kRphLogAll, data, length, kDisorder);
        // The list takes over the buffer; in the other cases it stays with owned. Returning true
        // lets HandleWake look at the held packets again, now with this one among them.
        held_.Insert(packet.Sequence(), owned.release(), length);
        return true;
      default:
        core_.Log().WritePacket(kRphLogAll, data, length, kInvalidPacket);
        return true;
    }
  }
  // Without reordering nothing is held back: a packet after a gap is played at once, with the gap
  // filled first only in event mode or for the 16-channel format.
  if (sequenceClass == kRphDisorder &&
      (rules_.EventMode() == 1 || packet.PayloadType() == CG726PayloadRules::kPayloadType16Channel)) {
    Conceal(packet, &sequenceClass, running);
  }
  Deliver(packet, sequenceClass);
  return false;
}

// A lost packet's sound is the previous packet's again, under the lost number.
void CG726Playout::Conceal(const RphPacket& packet, LONG* sequenceClass, const std::function<bool()>& running) {
  // With nothing played yet there is no sound to repeat, and the packet goes out as it is.
  if (previous_.empty()) return;
  // The view points into this copy because Deliver can reassign previous_ while the view is still
  // in use.
  const std::vector<BYTE> copy = previous_;
  RphPacket repeat;
  if (CheckRphPacket(copy.data(), static_cast<LONG>(copy.size()), copy[1] & 0x7F, &repeat) != RphPacketCheck::kOk) return;
  for (int i = 0; i < kMostConcealed && *sequenceClass == kRphDisorder && running(); ++i) {
    gatheredDiscontinuity_ = true;
    Deliver(repeat, kRphDisorder);
    last_ = NextSequence(last_);
    *sequenceClass = CompareAudioSequence(last_, packet.Sequence(), kWindow);
  }
}

void CG726Playout::Remember(const RphPacket& packet) {
  // A vector must not be assigned from its own contents, so a packet that already lies in
  // previous_ is not copied.
  if (previous_.data() != packet.data) previous_.assign(packet.data, packet.data + packet.length);
  last_ = packet.Sequence();
}

HRESULT CG726Playout::Deliver(const RphPacket& packet, LONG sequenceClass) {
  core_.Log().WritePacket(kRphLogAll, packet.data, packet.length, kSuccess);
  const bool payloadOnly = core_.PayloadOnly() != 0;
  const BYTE* from = payloadOnly ? packet.Payload() : packet.data;
  const LONG length = payloadOnly ? packet.PayloadLength() : packet.length;
  const bool sixteenChannels = packet.PayloadType() == CG726PayloadRules::kPayloadType16Channel;
  // Only a payload-only 16-channel packet without the marker bit is no sync point. For a gathered
  // sample the packet that completes it decides.
  const bool syncPoint = !(payloadOnly && sixteenChannels && !packet.Marker());
  // Without room, both the gathered bytes and this packet are given up, and last_ stays where it
  // was.
  if (length > kGatherBytes - gatheredBytes_) {
    gatheredBytes_ = 0;
    gatheredDiscontinuity_ = false;
    return E_FAIL;
  }
  std::memcpy(gathered_.data() + gatheredBytes_, from, static_cast<size_t>(length));
  gatheredBytes_ += length;
  // The mark stays set until the gathered sample leaves, so a gap before its first packet is not
  // lost when the second arrives.
  if (packet.Sequence() != NextSequence(last_) || last_ == kRphNoSequence || sequenceClass == kRphDisorder) {
    gatheredDiscontinuity_ = true;
  }
  // Small packets are gathered: 20 ms of mu-law is 160 bytes, 2 ms of the 16-channel format 256.
  const LONG interval = rules_.PacketInterval();
  const LONG type = packet.PayloadType();
  // Two mu-law packets of 160 bytes reach 320 and go out as one sample; the 16-channel format
  // needs eight of 256 to reach 2048. A packet that is only gathered still ends the wake, so
  // pacing stays at one packet per interval.
  if ((type == CG726PayloadRules::kPayloadTypeMuLaw && interval == 20 && gatheredBytes_ < 320) ||
      (sixteenChannels && interval == 2 && gatheredBytes_ < 2048)) {
    Remember(packet);
    return S_OK;
  }
  const HRESULT hr = DeliverGathered(packet, syncPoint);
  // Cleared after a failure too, so sound that was refused is not sent again with the next packet.
  gatheredBytes_ = 0;
  gatheredDiscontinuity_ = false;
  // After a refusal last_ is not moved here: if 11 is refused after 10, packet 12 shows as a gap.
  if (SUCCEEDED(hr)) Remember(packet);
  return hr;
}

HRESULT CG726Playout::DeliverGathered(const RphPacket& packet, bool syncPoint) {
  IMediaSample* sample = nullptr;
  if (FAILED(core_.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return E_FAIL;
  HRESULT hr = E_FAIL;
  BYTE* out = nullptr;
  if (SUCCEEDED(sample->GetPointer(&out)) && out != nullptr && gatheredBytes_ <= sample->GetSize()) {
    std::memcpy(out, gathered_.data(), static_cast<size_t>(gatheredBytes_));
    sample->SetActualDataLength(gatheredBytes_);
    sample->SetSyncPoint(syncPoint ? TRUE : FALSE);
    sample->SetDiscontinuity(gatheredDiscontinuity_ ? TRUE : FALSE);
    G726SampleTimes times;
    // Asked once per sample and outside the retry loop below, so a retry does not notify the sink
    // of item 29 again. The times come from the completing packet alone.
    if (core_.PayloadOnly() != 0 && packet.header.extension) times = rules_.ItemTimes(packet);
    ApplyTimes(sample, times);
    // A failed delivery is retried about every 10 ms with the same sample; once the release event
    // is signalled, the failure is returned.
    hr = core_.Output().Deliver(sample);
    // Queue-wait mode holds the sound rather than lose it, until the graph stops.
    while (FAILED(hr) && core_.QueueWaitMode() == 1 &&
           WaitForSingleObject(core_.ThrottleRelease(), 10) == WAIT_TIMEOUT) {
      hr = core_.Output().Deliver(sample);
    }
  }
  sample->Release();
  return hr;
}

void CG726Playout::DeliverEmptySample() {
  IMediaSample* sample = nullptr;
  if (FAILED(core_.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return;
  sample->SetSyncPoint(TRUE);
  sample->SetActualDataLength(0);
  if (!rules_.EmptySampleKeepsTime()) ApplyTimes(sample, G726SampleTimes{});
  core_.Output().Deliver(sample);
  sample->Release();
  core_.Log().WriteText(kRphLogAll, "0 Deliver");
}

// One delivery every packet interval on average once the buffer has filled: each paced wake is
// due one interval after the one before, so a wake that overran is made good by shorter sleeps
// after it. A wake more than ten intervals late starts the count anew rather than bursting.
DWORD CG726Playout::PaceAfterWake(DWORD now) {
  const LONG half = core_.LowerMark() / 2;
  // Refilling polls while fewer packets wait than it needs; with none at all the worker waits
  // for the next one instead.
  if (pacing_ == kRefilling) {
    const LONG queued = core_.Queue().NumOfData();
    return queued > 0 && queued < RefillThreshold() ? 1 : 0;
  }
  if (pacing_ == kIdle) return 0;
  // With half below 2 the start-up steps are skipped, since 2 is already past half, and paced
  // delivery begins at once.
  if (pacing_ == kStarting && half < 2) pacing_ = 2;
  const LONG interval = rules_.PacketInterval();
  if (pacing_ <= half) {
    ++pacing_;
    paced_ = false;
    // Start-up wakes reuse the last sleep: 1 ms after Restart, or the last paced sleep after a
    // later refill.
    return interval > 0 ? lastSleep_ : 0;
  }
  if (!paced_) {
    paced_ = true;
    due_ = now;
  }
  // With an interval of 20 and a first paced wake at 1000, the next is due at 1020 and the sleep
  // is 20. If that wake ends at 1025, due becomes 1040 and the sleep only 15.
  due_ += static_cast<DWORD>(interval);
  // The signed difference stays right when the millisecond clock wraps.
  LONG sleep = static_cast<LONG>(due_ - now);
  if (sleep < 0) {
    // At an interval of 20, being 210 ms late resets the schedule, while 10 ms late keeps it and
    // is caught up.
    if (-sleep > 10 * interval) due_ = now;
    sleep = 0;
  }
  lastSleep_ = static_cast<DWORD>(sleep);
  return lastSleep_;
}
