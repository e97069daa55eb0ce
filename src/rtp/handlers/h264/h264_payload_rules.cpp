/*
 * Decides on the Receive side which packets are dropped before they are queued, and on the worker
 * turns the queued ones into output samples. HandlePacket gives each payload to the assembler; a
 * closed frame goes through CompleteFrame to DeliverFrame, which adds the trailer byte, the stamp
 * and the data blocks. The two threads and the host's setters share state in two ways: single
 * switches are atomics that the packet paths read without a lock, while values that belong
 * together, the extension state and the count of waiting frames are touched under the settings
 * lock.
 */
#include "rtp/handlers/h264/h264_payload_rules.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

constexpr BYTE kStartCodeFrame[3] = {0, 0, 1};
constexpr int kStatusSink = 200;

// The marker is the top bit of the second RTP byte. The length is tested here because the Receive
// side calls this on packets whose header has not been checked yet.
bool Marked(const BYTE* packet, LONG length) { return length >= 2 && (packet[1] & 0x80) != 0; }

}  // namespace

CH264PayloadRules::CH264PayloadRules(CRphCore& core, GetInputResolutionFunction resolution, RphTickFunction tick,
                                     bool streamVariant)
    : CRphFormat(core), resolution_(resolution), tick_(tick), extension_(true, streamVariant) {}

// ---- settings ----

HRESULT CH264PayloadRules::PutKeyFrameOnly(LONG value) {
  // The lock orders this with the other settings calls; the value is an atomic besides because
  // CompleteFrame reads it on the worker without the lock.
  CAutoLock guard(&m_rph.SettingsLock());
  keyFrameOnly_.store(value, std::memory_order_relaxed);
  return S_OK;
}

LONG CH264PayloadRules::KeyFrameOnly() {
  CAutoLock guard(&m_rph.SettingsLock());
  return keyFrameOnly_.load(std::memory_order_relaxed);
}

void CH264PayloadRules::StartSnapshot() {
  CAutoLock guard(&m_rph.SettingsLock());
  snapshot_.Start();
}

HRESULT CH264PayloadRules::PutNotifyWindow(HWND window) {
  // Null is refused and leaves the earlier window in place, so notices cannot be turned off this
  // way.
  if (window == nullptr) return E_FAIL;
  notifyWindow_.store(window, std::memory_order_relaxed);
  return S_OK;
}

void CH264PayloadRules::GetPictureSize(LONG* width, LONG* height) {
  // One lock spans both reads, so width and height come from the same parameter set. Either
  // pointer may be null.
  CAutoLock guard(&m_rph.SettingsLock());
  if (width != nullptr) *width = static_cast<LONG>(width_);
  if (height != nullptr) *height = static_cast<LONG>(height_);
}

void CH264PayloadRules::PutStartCodeInput(LONG value) {
  CAutoLock guard(&m_rph.SettingsLock());
  startCodeInput_.store(value, std::memory_order_relaxed);
}

LONG CH264PayloadRules::StartCodeInput() {
  CAutoLock guard(&m_rph.SettingsLock());
  return startCodeInput_.load(std::memory_order_relaxed);
}

LONG CH264PayloadRules::FramesWaiting() {
  CAutoLock guard(&m_rph.SettingsLock());
  return framesWaiting_;
}

HRESULT CH264PayloadRules::PutEventMode(LONG mode) {
  if (mode != 0 && mode != 1) return E_FAIL;
  eventMode_.store(mode, std::memory_order_relaxed);
  // Setting a mode, even the one already in force, arms the first-packet notice again.
  firstNotified_.store(false, std::memory_order_relaxed);
  return S_OK;
}

void CH264PayloadRules::PutStartDelay(LONG milliseconds) {
  startDelay_.store(milliseconds, std::memory_order_relaxed);
  // With this flag cleared, the next packet that reaches PassStartDelay becomes the new zero
  // point, so the delay counts from there and not from an earlier start.
  startTimeSet_.store(false, std::memory_order_relaxed);
  waitingForFrameEnd_.store(false, std::memory_order_relaxed);
}

void CH264PayloadRules::SetEventCallback(IFilterNotify* sink, LONG cookie) {
  CAutoLock guard(&m_rph.SettingsLock());
  // Only the raw pointer is kept, with no reference taken. Sink and cookie change together under
  // the lock, so NotifyHost cannot pair one sink with another's cookie.
  notify_ = sink;
  notifyCookie_ = sink != nullptr ? cookie : 0;
}

// ---- filter operations ----

void CH264PayloadRules::StartStreaming() {
  stamp_.ResetCounter();
  {
    CAutoLock guard(&m_rph.SettingsLock());
    extension_.FreeBlocks();
    framesWaiting_ = 0;
  }
  firstNotified_.store(false, std::memory_order_relaxed);
  statistics_.Reset();
}

void CH264PayloadRules::StopStreaming() {
  stamp_.ResetCounter();
  CAutoLock guard(&m_rph.SettingsLock());
  framesWaiting_ = 0;
}

// ---- Receive ----

void CH264PayloadRules::NotifyHost(LONG code) {
  IFilterNotify* sink = nullptr;
  LONG cookie = 0;
  {
    CAutoLock guard(&m_rph.SettingsLock());
    sink = notify_;
    cookie = notifyCookie_;
  }
  // Called after the lock is released, on copies, so a host that is slow in Notify does not hold
  // up the settings calls or the worker.
  if (sink != nullptr) sink->Notify(kStatusSink, code, 0, cookie);
}

// Event mode's start delay: packets are dropped until the RTP clock has run the delay past the
// first one, and then up to the end of a frame, so that the first frame queued is whole. The
// distance is taken modulo 2^32, so a time stamp that wraps meanwhile does not hold the
// stream back for half a day.
bool CH264PayloadRules::PassStartDelay(const BYTE* packet, LONG length) {
  if (length < 12) return true;  // the worker's checks refuse it
  const DWORD timestamp = ReadBigEndian32(packet + 4);
  if (waitingForFrameEnd_.load(std::memory_order_relaxed)) {
    if (Marked(packet, length)) {
      waitingForFrameEnd_.store(false, std::memory_order_relaxed);
      startDelay_.store(0, std::memory_order_relaxed);
    }
    return false;
  }
  if (!startTimeSet_.exchange(true, std::memory_order_relaxed)) startTimestamp_.store(timestamp);
  // With a start of 0xFFFFFF00 and a time stamp of 0x00000100 the difference is 512 ticks. A
  // packet older than the first one comes out negative and is dropped.
  const int32_t ticks = static_cast<int32_t>(timestamp - startTimestamp_.load());
  if (ticks < 0 || RtpVideoMilliseconds(ticks) < StartDelay()) return false;
  if (Marked(packet, length)) {
    startDelay_.store(0, std::memory_order_relaxed);
  } else {
    waitingForFrameEnd_.store(true, std::memory_order_relaxed);
  }
  // Still false: this packet belongs to the frame being given up. What lets the next frame in is
  // startDelay_ at 0, since ReceiveBeforeQueue then no longer calls this method.
  return false;
}

RphAdmit CH264PayloadRules::ReceiveBeforeQueue(const BYTE* packet, LONG length) {
  if (m_rph.QueueWaitMode() == 0 && EventMode() == 1) {
    if (!firstNotified_.exchange(true, std::memory_order_relaxed)) {
      NotifyHost(kRphFirstPacket);
    } else if (StartDelay() != 0 && !PassStartDelay(packet, length)) {
      return RphAdmit::kDrop;
    }
  }
  // Packets dropped by the start delay have returned above and are not counted. The tick is read
  // only when the statistics are in use.
  if (statistics_.Windows() != 0) statistics_.Update(tick_(), length, Marked(packet, length));
  return RphAdmit::kPass;
}

RphOverflow CH264PayloadRules::ReceiveOverflow(LONG receiveCount, LONG queued) {
  if (EventMode() == 1) NotifyHost(kRphOverflow);
  m_rph.Log().WriteLine(kRphLogErrors, "OverFlow: m_rph.m_SampleReceiveCnt=%d, m_pQueue->NumOfData()=%d\n",
                        static_cast<int>(receiveCount), static_cast<int>(queued));
  return RphOverflow::kDrop;
}

// The kinds snapshot mode tells apart, from the NAL type the payload begins with: a sequence
// parameter set starts a key picture (the encoders send one before each IDR picture), a
// non-IDR slice starts another picture.
RphSnapshotKind CH264PayloadRules::SnapshotKind(const BYTE* packet, LONG length) {
  RtpHeaderView view{};
  // A length of zero or less is refused before the cast, which would turn a negative one into a
  // huge size.
  if (length <= 0 || CheckRtpHeader(packet, static_cast<size_t>(length), &view) != RtpHeaderCheck::kOk) {
    return RphSnapshotKind::kOther;
  }
  const BYTE* payload = packet + view.payloadOffset;
  LONG size = static_cast<LONG>(view.payloadLength);
  if (startCodeInput_.load(std::memory_order_relaxed) != 0) {
    // Without a start code the offset is 0 and the payload is read from its first byte. For 00 00
    // 01 67 it is 3, and 0x67 & 0x1F gives 7, a sequence parameter set.
    const LONG offset = FindH264StartCode(payload, size);
    payload += offset;
    size -= offset;
  }
  if (size < 1) return RphSnapshotKind::kOther;
  BYTE type = payload[0] & 0x1F;
  if (type == kNalFuA) {
    // A fragment carries the real type in its second byte, and only the one with the start bit
    // opens a NAL unit. 5C 81 gives type 28, then start bit and type 1: a picture start. Later
    // fragments count as kOther.
    if (size < 2 || (payload[1] & 0x80) == 0) return RphSnapshotKind::kOther;
    type = payload[1] & 0x1F;
  } else if (type == kNalStapA) {
    // In an aggregate the first unit's header follows the type byte and a two-byte size, and only
    // that unit is looked at: 78 00 0A 67 gives type 24, then 7, a key start.
    if (size < 4) return RphSnapshotKind::kOther;
    type = payload[3] & 0x1F;
  }
  if (type == kNalSps) return RphSnapshotKind::kKeyStart;
  if (type == kNalSliceNonIdr) return RphSnapshotKind::kPictureStart;
  return RphSnapshotKind::kOther;
}

RphAdmit CH264PayloadRules::ReceiveAfterMarks(const BYTE* packet, LONG length) {
  if (!snapshot_.On()) return RphAdmit::kPass;
  switch (snapshot_.Admit(SnapshotKind(packet, length))) {
    case RphSnapshotAdmit::kPass:
      return RphAdmit::kPass;
    case RphSnapshotAdmit::kDropCompleted:
      // The host hears of it once the key picture queued before has gone out, not after a
      // pause of the upstream thread.
      return RphAdmit::kDropAndNoticeAfter;
    case RphSnapshotAdmit::kDrop:
      break;
  }
  return RphAdmit::kDrop;
}

void CH264PayloadRules::ReceiveQueueing(const BYTE* packet, LONG length) {
  if (EventMode() != 1 || !Marked(packet, length)) return;
  CAutoLock guard(&m_rph.SettingsLock());
  // One count per marker bit, so per frame end. PacketTaken lowers it when the worker takes the
  // same packet, hence the lock.
  ++framesWaiting_;
}

// ---- worker ----

void CH264PayloadRules::PacketTaken(const BYTE* packet, LONG length) {
  if (EventMode() != 1 || !Marked(packet, length)) return;
  CAutoLock guard(&m_rph.SettingsLock());
  // A start or stop can clear the count, or the event mode can change, while marked packets are
  // still queued; the test keeps the count from going below zero.
  if (framesWaiting_ > 0) --framesWaiting_;
}

void CH264PayloadRules::WorkerStarted(bool reorderMode) { assembler_.Restart(); }

LPCSTR CH264PayloadRules::PacketSkipped(bool reorderMode) {
  assembler_.SetErrorMark(kH264PacketsSkipped);
  return reorderMode ? "***Skip Packet(B)***" : "***Skip Packet(A)***";
}

void CH264PayloadRules::PostNotice(WPARAM code) {
  HWND window = notifyWindow_.load(std::memory_order_relaxed);
  // Posted, not sent, so the calling thread does not wait for the window's thread.
  if (window != nullptr) PostMessageA(window, WM_RPH_NOTIFY, code, 0);
}

void CH264PayloadRules::QueuedNotice() {
  // Marked before the notice is posted, so a host that answers the message by asking
  // SnapshotDone() finds it set.
  snapshot_.MarkDone();
  PostNotice(kRphSnapshotDone);
}

void CH264PayloadRules::ApplyExtension(const RphPacket& packet) {
  bool item13 = false;
  {
    CAutoLock guard(&m_rph.SettingsLock());
    // Apply stands first in the "or" because it must run for every item; the other way round,
    // items after a hit would be skipped. One packet gives at most one notice, posted after the
    // lock is released.
    WalkRphExtensionItems(packet, [&](const RphExtensionItem& item) { item13 = extension_.Apply(item) || item13; });
  }
  if (item13) PostNotice(kRphExtensionItem13);
}

void CH264PayloadRules::OnSequenceParameterSet(const BYTE* nal, LONG length) {
  if (resolution_ == nullptr) return;
  DWORD width = 0;
  DWORD height = 0;
  // A set that cannot be read leaves the last known size standing. The lock is taken only
  // afterwards, so the parsing does not run under it.
  if (resolution_(nal, length, &width, &height) != 0) return;
  CAutoLock guard(&m_rph.SettingsLock());
  width_ = width;
  height_ = height;
}

// Every packet the assembler was given counts as handled, also one it could not use: the
// sequence state follows the packets that arrived, and a frame it dropped shows in the next
// frame's trailer byte.
HRESULT CH264PayloadRules::HandlePacket(const RphPacket& packet, RphArrival arrival) {
  // Extension items come before the payload: if this packet closes a frame, DeliverFrame hands
  // over the data blocks within this same call.
  if (packet.header.extension && ParseExtension() != 0) ApplyExtension(packet);
  const bool marker = packet.Marker() != FALSE;
  const bool lossMark = RphLossMark(arrival);
  // Packets given up on after the reorder time mark the frame as skipped too.
  if (lossMark && assembler_.ErrorMark() == kH264FrameClean) assembler_.SetErrorMark(kH264PacketsSkipped);
  switch (assembler_.Add(packet.Payload(), packet.PayloadLength(), marker,
                         startCodeInput_.load(std::memory_order_relaxed) != 0, this)) {
    case CH264FrameAssembler::Result::kDropped:
      // In event mode the host gets a sample for this marker even though no frame came of it: 00
      // 00 01 and the trailer byte, four bytes as DeliverFrame of this class writes them.
      if (marker && EventMode() == 1) DeliverFrame(kStartCodeFrame, sizeof kStartCodeFrame, packet, lossMark);
      break;
    case CH264FrameAssembler::Result::kFrameComplete:
      CompleteFrame(packet, lossMark);
      break;
    case CH264FrameAssembler::Result::kKept:
      break;
  }
  return S_OK;
}

// Key-frame-only mode drops every frame without an IDR slice; the order check then refuses
// non-IDR slices until the next IDR frame.
void CH264PayloadRules::CompleteFrame(const RphPacket& last, bool lossMark) {
  if (keyFrameOnly_.load(std::memory_order_relaxed) != 0 && !assembler_.HasIdrSlice()) {
    assembler_.DropCompletedFrame();
  } else {
    DeliverFrame(assembler_.Frame(), assembler_.FrameLength(), last, lossMark);
    if (assembler_.HasIdrSlice()) AfterKeyFrame();
    // FrameDone comes last, since Frame(), FrameLength() and HasIdrSlice() speak of the finished
    // frame only until the next one begins.
    assembler_.FrameDone();
  }
  CAutoLock guard(&m_rph.SettingsLock());
  extension_.StartUnit();
}

void CH264PayloadRules::AfterKeyFrame() {
  CAutoLock guard(&m_rph.SettingsLock());
  extension_.NoticeMissingItems(ExtDataSink(), stamp_.CounterMode());
}

LONG CH264PayloadRules::StampFrame(IMediaSample* sample, LONGLONG timestamp) {
  return stamp_.Stamp(sample, m_rph, timestamp);
}

void CH264PayloadRules::HandOverDataBlocks(LONG stamp) {
  CAutoLock guard(&m_rph.SettingsLock());
  // `stamp` is what StampFrame returned for the same sample, so the blocks carry the time or
  // counter of their frame; StampFrame therefore has to run first.
  extension_.HandOverBlocks(ExtDataSink(), stamp_.CounterMode(), stamp);
}

void CH264PayloadRules::StampEmptySample(IMediaSample* sample, LONGLONG lastTimestamp) {
  HandOverDataBlocks(StampFrame(sample, lastTimestamp));
}

HRESULT CH264PayloadRules::DeliverFrame(const BYTE* frame, LONG length, const RphPacket& last, bool lossMark) {
  IMediaSample* sample = nullptr;
  // Leaving here, or with a buffer too small, keeps the error mark, so the next frame that fits
  // still reports the loss.
  if (FAILED(m_rph.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return E_FAIL;
  HRESULT hr = E_FAIL;
  BYTE* out = nullptr;
  // Strictly less, to leave room for the trailer byte: the longest frame of 0x200000 bytes goes
  // out as 0x200001, within a buffer of 0x200004.
  if (SUCCEEDED(sample->GetPointer(&out)) && out != nullptr && length < sample->GetSize()) {
    std::memcpy(out, frame, static_cast<size_t>(length));
    if (lossMark && m_rph.QueueAtLeastLowerMark()) sample->SetDiscontinuity(TRUE);
    sample->SetSyncPoint(TRUE);
    // The host learns only that something was lost: skipped packets and a dropped frame both give
    // 1. The mark is cleared once it is written, so one loss shows in one frame.
    out[length] = assembler_.ErrorMark() != kH264FrameClean ? 1 : 0;
    assembler_.SetErrorMark(kH264FrameClean);
    sample->SetActualDataLength(length + 1);
    HandOverDataBlocks(StampFrame(sample, last.timestamp64));
    hr = m_rph.Output().Deliver(sample);
  }
  // GetDeliveryBuffer handed over a reference, which is given back on the failure path too.
  sample->Release();
  return hr;
}
