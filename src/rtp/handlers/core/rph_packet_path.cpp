#include "rtp/handlers/core/rph_packet_path.h"

#include <memory>

#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_extension.h"
#include "rtp/handlers/core/rph_returned_buffer.h"

namespace {

constexpr char kSuccess[] = "Success";
constexpr char kQueueDeliver[] = "Queue Deliver";
constexpr char kInvalidPacket[] = "***Invalid Packet***";
constexpr char kDisorder[] = "***Disorder***";
constexpr char kSizeError[] = "***Packet Size Error***";
constexpr char kHeaderError[] = "***RTP Header Error***";
constexpr char kPacketLoss[] = "***Packet Loss***";

}  // namespace

CRphPacketPath::CRphPacketPath(CRphCore& core, CRphFormat& format, LONG reorderTime, IRphReorderTimer* timer)
    : core_(core), format_(format), reorderTime_(reorderTime), timer_(timer) {}

void CRphPacketPath::HandleNotice(DWORD_PTR kind) {
  if (kind == kRphQueuedNotice) {
    format_.QueuedNotice();
  } else if (kind == kRphQueueFlushed) {
    last_ = kRphNoSequence;
    held_.Clear();
    timerArmed_ = false;
    format_.QueueFlushed();
  }
}

void CRphPacketPath::HandleQueued(BYTE* buffer, LONG length) {
  CRphReturnedBuffer owned(core_, buffer, length);
  format_.PacketTaken(buffer, length);
  CRphPacketLog& log = core_.Log();
  RphPacket packet;
  switch (CheckRphPacket(buffer, length, core_.PayloadType(), &packet)) {
    case RphPacketCheck::kEmpty:
      DeliverEmptySample();
      return;
    case RphPacketCheck::kSizeError:
      log.WriteText(kRphLogErrors, kSizeError);
      return;
    case RphPacketCheck::kHeaderError:
      log.WritePacket(kRphLogErrors, buffer, length, kHeaderError);
      return;
    case RphPacketCheck::kOk:
      break;
  }
  // Items whose lengths run past the extension are refused before anything reads them.
  if (packet.header.extension && format_.ReadsExtensionItems() && !CheckRphExtensionItems(packet)) {
    log.WritePacket(kRphLogErrors, buffer, length, kHeaderError);
    return;
  }
  lastTimestamp_ = unwrap_.Unwrap(packet.Timestamp());
  format_.PacketChecked(packet);
  if (reorderTime_ == 0) {
    HandleDirect(packet);
  } else {
    HandleReorder(packet, owned.release());
  }
}

HRESULT CRphPacketPath::Handle(const RphPacket& packet, RphArrival arrival) {
  core_.Log().WritePacket(kRphLogAll, packet.data, packet.length,
                          arrival == RphArrival::kHeld || arrival == RphArrival::kHeldAfterLoss ? kQueueDeliver : kSuccess);
  RphPacket stamped = packet;
  stamped.timestamp64 = unwrap_.Unwrap(packet.Timestamp());
  return format_.HandlePacket(stamped, arrival);
}

void CRphPacketPath::HandleDirect(const RphPacket& packet) {
  const LONG sequenceClass = CompareVideoSequence(last_, packet.Sequence(), kDirectWindow);
  if (sequenceClass == kRphInvalid) {
    core_.Log().WritePacket(kRphLogErrors, packet.data, packet.length, kInvalidPacket);
    return;
  }
  RphArrival arrival = RphArrival::kInOrder;
  if (sequenceClass != kRphNext) {
    core_.Log().WritePacket(kRphLogAll, packet.data, packet.length, format_.PacketSkipped(false));
    arrival = RphArrival::kSkipped;
  }
  if (SUCCEEDED(Handle(packet, arrival))) last_ = packet.Sequence();
}

void CRphPacketPath::HandleReorder(const RphPacket& packet, BYTE* owned) {
  std::unique_ptr<BYTE[]> buffer(owned);
  CRphPacketLog& log = core_.Log();
  switch (CompareVideoSequence(last_, packet.Sequence(), kReorderWindow)) {
    case kRphNext:
      if (FAILED(Handle(packet, RphArrival::kInOrder))) return;
      last_ = packet.Sequence();
      DeliverHeldInSequence();
      return;
    case kRphInvalid:
      log.WritePacket(kRphLogAll, packet.data, packet.length, kInvalidPacket);
      return;
    case kRphDisorder:
      log.WritePacket(kRphLogAll, packet.data, packet.length, kDisorder);
      // The gap's clock starts with the first packet held; without it nothing would end the
      // wait, so a packet that cannot start it is not held.
      if (held_.Empty() && !ArmTimer()) return;
      held_.Insert(packet.Sequence(), buffer.release(), packet.length);
      return;
    default:
      SkipAhead(packet);
      return;
  }
}

// A packet beyond the window: the gap before the held packets is given up on. The held
// packets before it go out first, in sequence, each after a gap with the loss mark, rather
// than being thrown away; the packet itself then follows them (after a gap of its own, with
// the skip mark), and any held behind it follow in turn.
void CRphPacketPath::SkipAhead(const RphPacket& packet) {
  timerArmed_ = false;
  WORD first = 0;
  while (held_.Front(&first) && SequenceBefore(first, packet.Sequence())) {
    DeliverFirstHeld(first != NextSequence(last_));
  }
  HRESULT hr = S_OK;
  if (CompareVideoSequence(last_, packet.Sequence(), kReorderWindow) == kRphNext) {
    hr = Handle(packet, RphArrival::kInOrder);
  } else {
    core_.Log().WritePacket(kRphLogAll, packet.data, packet.length, format_.PacketSkipped(true));
    hr = Handle(packet, RphArrival::kSkipped);
  }
  if (SUCCEEDED(hr)) last_ = packet.Sequence();
  DeliverHeldInSequence();
}

// Delivers held packets while the first of them follows the last delivered one; a gap that
// stays starts the reorder time anew.
void CRphPacketPath::DeliverHeldInSequence() {
  while (!held_.Empty()) {
    timerArmed_ = false;
    WORD first = 0;
    held_.Front(&first);
    if (first != NextSequence(last_)) {
      ArmTimer();
      return;
    }
    DeliverFirstHeld(false);
  }
}

void CRphPacketPath::DeliverFirstHeld(bool lossMark) {
  WORD sequence = 0;
  BYTE* data = nullptr;
  LONG length = 0;
  if (FAILED(held_.PopFront(&sequence, &data, &length))) return;
  std::unique_ptr<BYTE[]> owned(data);
  RphPacket packet;
  // Checked when it was held; the payload type may have been changed since.
  if (CheckRphPacket(data, length, core_.PayloadType(), &packet) == RphPacketCheck::kOk) {
    Handle(packet, lossMark ? RphArrival::kHeldAfterLoss : RphArrival::kHeld);
  }
  last_ = sequence;
}

void CRphPacketPath::OnReorderTimer() {
  if (!timerArmed_) return;
  timerArmed_ = false;
  core_.Log().WriteText(kRphLogErrors, kPacketLoss);
  if (held_.Empty()) return;
  DeliverFirstHeld(true);
  WORD first = 0;
  while (held_.Front(&first) && first == NextSequence(last_)) DeliverFirstHeld(false);
  if (!held_.Empty()) ArmTimer();
}

bool CRphPacketPath::ArmTimer() {
  if (timer_ == nullptr || !timer_->Arm(reorderTime_)) return false;
  timerArmed_ = true;
  return true;
}

void CRphPacketPath::DeliverEmptySample() {
  IMediaSample* sample = nullptr;
  if (FAILED(core_.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return;
  sample->SetSyncPoint(TRUE);
  sample->SetActualDataLength(0);
  // An empty packet has no time stamp of its own: it sits behind the last one seen.
  format_.StampEmptySample(sample, lastTimestamp_);
  core_.Output().Deliver(sample);
  sample->Release();
  core_.Log().WriteText(kRphLogAll, "0 Deliver");
}
