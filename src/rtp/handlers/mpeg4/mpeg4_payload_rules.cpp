#include "rtp/handlers/mpeg4/mpeg4_payload_rules.h"

#include <cstring>

#include "lumora/rtp_payload_handlers.h"
#include "rtp/handlers/mpeg4/mpeg4_vol_parser.h"
#include "rtp/session/rtp_header.h"

namespace {

constexpr char kFrameTooLarge[] = "***Frame Too Large***";

}  // namespace

CMpeg4PayloadRules::CMpeg4PayloadRules(CRphCore& core) : CRphFormat(core), extension_(false, false) {}

CMpeg4PayloadRules::~CMpeg4PayloadRules() { ReleaseFrameSample(); }

// ---- settings ----

HRESULT CMpeg4PayloadRules::PutIntraOnly(LONG value) {
  CAutoLock guard(&m_rph.SettingsLock());
  intraOnly_.store(value, std::memory_order_relaxed);
  return S_OK;
}

LONG CMpeg4PayloadRules::IntraOnly() {
  CAutoLock guard(&m_rph.SettingsLock());
  return intraOnly_.load(std::memory_order_relaxed);
}

void CMpeg4PayloadRules::StartSnapshot() {
  CAutoLock guard(&m_rph.SettingsLock());
  snapshot_.Start();
}

HRESULT CMpeg4PayloadRules::PutNotifyWindow(HWND window) {
  if (window == nullptr) return E_FAIL;
  notifyWindow_.store(window, std::memory_order_relaxed);
  return S_OK;
}

void CMpeg4PayloadRules::GetPictureSize(LONG* width, LONG* height) {
  CAutoLock guard(&m_rph.SettingsLock());
  if (width != nullptr) *width = static_cast<LONG>(width_);
  if (height != nullptr) *height = static_cast<LONG>(height_);
}

// ---- filter operations ----

void CMpeg4PayloadRules::StartStreaming() {
  stamp_.ResetCounter();
  CAutoLock guard(&m_rph.SettingsLock());
  extension_.FreeBlocks();
}

void CMpeg4PayloadRules::StopStreaming() {
  stamp_.ResetCounter();
  CAutoLock guard(&m_rph.SettingsLock());
  intraOnly_.store(0, std::memory_order_relaxed);
  skipping_.store(false, std::memory_order_relaxed);
  extension_.Reset();
}

// ---- Receive ----

// Snapshot mode's kinds, from the start code the payload begins with: a video object layer
// header starts the key picture, a P-VOP another picture.
RphAdmit CMpeg4PayloadRules::ReceiveAfterMarks(const BYTE* packet, LONG length) {
  if (!snapshot_.On()) return RphAdmit::kPass;
  RphSnapshotKind kind = RphSnapshotKind::kOther;
  RtpHeaderView view{};
  if (length > 0 && CheckRtpHeader(packet, static_cast<size_t>(length), &view) == RtpHeaderCheck::kOk) {
    const BYTE* payload = packet + view.payloadOffset;
    const LONG size = static_cast<LONG>(view.payloadLength);
    if (StartsMpeg4SizedLayer(Mpeg4StartCode(payload, size))) kind = RphSnapshotKind::kKeyStart;
    if (Mpeg4VopCodingType(payload, size) == 1) kind = RphSnapshotKind::kPictureStart;
  }
  switch (snapshot_.Admit(kind)) {
    case RphSnapshotAdmit::kPass: return RphAdmit::kPass;
    case RphSnapshotAdmit::kDropCompleted: return RphAdmit::kDropAndNoticeAfter;
    case RphSnapshotAdmit::kDrop: break;
  }
  return RphAdmit::kDrop;
}

void CMpeg4PayloadRules::QueuedNotice() {
  snapshot_.MarkDone();
  PostNotice(kRphSnapshotDone);
}

void CMpeg4PayloadRules::PostNotice(WPARAM code) {
  HWND window = notifyWindow_.load(std::memory_order_relaxed);
  if (window != nullptr) PostMessageA(window, WM_RPH_NOTIFY, code, 0);
}

// ---- worker ----

// The layer header may stand behind the visual object sequence and visual object headers
// (encoders send all three before each key frame), not only at the start.

void CMpeg4PayloadRules::WorkerStarted(bool reorderMode) {
  packetMode_ = reorderMode;
  skipMark_ = false;
  ResetFrame();
}

// A frame still being filled is not delivered.
void CMpeg4PayloadRules::WorkerEnding() {
  ResetFrame();
  ReleaseFrameSample();
}

bool CMpeg4PayloadRules::TakeFrameSample() {
  if (frameSample_ != nullptr) return true;
  IMediaSample* sample = nullptr;
  if (FAILED(m_rph.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return false;
  BYTE* out = nullptr;
  if (FAILED(sample->GetPointer(&out)) || out == nullptr || sample->GetSize() < 1) {
    sample->Release();
    return false;
  }
  frameSample_ = sample;
  frame_ = out;
  frameCapacity_ = (sample->GetSize() < kFrameBytes ? sample->GetSize() : kFrameBytes) - 1;
  return true;
}

void CMpeg4PayloadRules::ReleaseFrameSample() {
  if (frameSample_ != nullptr) frameSample_->Release();
  frameSample_ = nullptr;
  frame_ = nullptr;
  frameCapacity_ = 0;
}

void CMpeg4PayloadRules::ResetFrame() {
  fill_ = 0;
  frameDiscontinuity_ = false;
  frameTooLarge_ = false;
  sizeRead_ = false;
}

LPCSTR CMpeg4PayloadRules::PacketSkipped(bool reorderMode) {
  skipMark_ = true;
  return "***Skip Packet***";
}

CMpeg4PayloadRules::Copy CMpeg4PayloadRules::WhatIsCopied(const RphPacket& packet) const {
  if (m_rph.PayloadOnly() != 0) return {packet.Payload(), packet.PayloadLength()};
  return {packet.data, packet.length};
}

HRESULT CMpeg4PayloadRules::HandlePacket(const RphPacket& packet, RphArrival arrival) {
  return packetMode_ ? DeliverPacket(packet, arrival) : AddToFrame(packet, arrival);
}

void CMpeg4PayloadRules::ReadLayerSize(const BYTE* start, LONG length) {
  DWORD width = 0;
  DWORD height = 0;
  const LONG at = FindMpeg4SizedLayer(start, length);
  if (at < 0 || !ParseMpeg4VolSize(start + at, length - at, &width, &height)) return;
  sizeRead_ = true;
  CAutoLock guard(&m_rph.SettingsLock());
  width_ = width;
  height_ = height;
}

// A configuration header or an I-VOP ends the skipping, a VOP of another type starts it.
bool CMpeg4PayloadRules::SkipsForIntraOnly(const BYTE* start, LONG length) {
  if (intraOnly_.load(std::memory_order_relaxed) == 0) return false;
  const int codingType = Mpeg4VopCodingType(start, length);
  if (IsMpeg4ConfigurationHeader(Mpeg4StartCode(start, length)) || codingType == 0) {
    skipping_.store(false, std::memory_order_relaxed);
  } else if (codingType > 0) {
    skipping_.store(true, std::memory_order_relaxed);
  }
  return skipping_.load(std::memory_order_relaxed);
}

void CMpeg4PayloadRules::ApplyExtension(const RphPacket& packet, bool configuration) {
  bool item13 = false;
  if (packet.header.extension) {
    stamp_.CountOn();
    CAutoLock guard(&m_rph.SettingsLock());
    extension_.StartUnit();
    WalkRphExtensionItems(packet, [&](const RphExtensionItem& item) { item13 = extension_.Apply(item) || item13; });
  } else {
    CAutoLock guard(&m_rph.SettingsLock());
    extension_.StartUnit();
  }
  if (configuration) {
    CAutoLock guard(&m_rph.SettingsLock());
    extension_.NoticeMissingItems(extSink_.load(std::memory_order_relaxed), stamp_.CounterMode());
  }
  if (item13) PostNotice(kRphExtensionItem13);
}

// Time (or counter), the data blocks that came with it, delivery.
HRESULT CMpeg4PayloadRules::DeliverSample(IMediaSample* sample, LONGLONG timestamp) {
  const LONG stamp = stamp_.Stamp(sample, m_rph, timestamp);
  {
    CAutoLock guard(&m_rph.SettingsLock());
    extension_.HandOverBlocks(extSink_.load(std::memory_order_relaxed), stamp_.CounterMode(), stamp);
  }
  return m_rph.Output().Deliver(sample);
}

// Reorder mode: one sample per packet, a sync point when the packet ends a frame.
HRESULT CMpeg4PayloadRules::DeliverPacket(const RphPacket& packet, RphArrival arrival) {
  IMediaSample* sample = nullptr;
  if (FAILED(m_rph.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return E_FAIL;
  HRESULT hr = E_FAIL;
  BYTE* out = nullptr;
  const Copy copy = WhatIsCopied(packet);
  if (SUCCEEDED(sample->GetPointer(&out)) && out != nullptr && copy.length <= sample->GetSize()) {
    std::memcpy(out, copy.from, static_cast<size_t>(copy.length));
    if (RphLossMark(arrival) && m_rph.QueueAtLeastLowerMark()) sample->SetDiscontinuity(TRUE);
    ReadLayerSize(packet.Payload(), packet.PayloadLength());
    if (SkipsForIntraOnly(packet.Payload(), packet.PayloadLength())) {
      hr = S_OK;  // dropped, and counted as delivered
    } else {
      ApplyExtension(packet, IsMpeg4ConfigurationHeader(Mpeg4StartCode(packet.Payload(), packet.PayloadLength())));
      sample->SetSyncPoint(packet.Marker() ? TRUE : FALSE);
      sample->SetActualDataLength(copy.length);
      hr = DeliverSample(sample, packet.timestamp64);
    }
  }
  sample->Release();
  return hr;
}

// Direct mode: the packet joins the frame being built, in the sample that will deliver it;
// the marker bit completes it. A configuration header at the start of a payload begins a new
// frame.
HRESULT CMpeg4PayloadRules::AddToFrame(const RphPacket& packet, RphArrival arrival) {
  const Copy copy = WhatIsCopied(packet);
  const bool configuration = IsMpeg4ConfigurationHeader(Mpeg4StartCode(packet.Payload(), packet.PayloadLength()));
  const bool marker = packet.Marker() != FALSE;
  if (configuration) ResetFrame();
  if (frameTooLarge_) {
    if (marker) ResetFrame();
    return S_OK;
  }
  // Without a sample to build in the packet is not delivered (the sequence stays behind it)
  // and the rest of its frame is dropped.
  if (!TakeFrameSample()) {
    ResetFrame();
    skipMark_ = true;
    frameTooLarge_ = !marker;
    return E_FAIL;
  }
  // The frame and its trailer byte must fit the output sample: a frame that does not is lost
  // as a whole (its remaining packets are dropped), never cut.
  if (copy.length > frameCapacity_ - fill_) {
    m_rph.Log().WritePacket(kRphLogErrors, packet.data, packet.length, kFrameTooLarge);
    ResetFrame();
    skipMark_ = true;
    frameTooLarge_ = !marker;
    return S_OK;
  }
  std::memcpy(frame_ + fill_, copy.from, static_cast<size_t>(copy.length));
  fill_ += copy.length;
  if (RphLossMark(arrival) && m_rph.QueueAtLeastLowerMark()) frameDiscontinuity_ = true;
  // The layer header stands among the first bytes of a frame; later packets are not searched.
  if (!sizeRead_) ReadLayerSize(frame_, fill_);
  if (fill_ > kLayerSearchBytes) sizeRead_ = true;
  if (SkipsForIntraOnly(frame_, fill_)) {
    // A skipped frame's bytes go with its end, so that the next frame's own start code decides.
    if (marker) ResetFrame();
    return S_OK;
  }
  ApplyExtension(packet, configuration);
  if (!marker) return S_OK;
  const HRESULT hr = DeliverFrame(packet);
  ResetFrame();
  return hr;
}

// The pending sample goes out (and is released, whatever Deliver answers).
HRESULT CMpeg4PayloadRules::DeliverFrame(const RphPacket& last) {
  IMediaSample* sample = frameSample_;
  frame_[fill_] = skipMark_ ? 1 : 0;
  skipMark_ = false;
  if (frameDiscontinuity_) sample->SetDiscontinuity(TRUE);
  sample->SetSyncPoint(TRUE);
  sample->SetActualDataLength(fill_ + 1);
  const HRESULT hr = DeliverSample(sample, last.timestamp64);
  ReleaseFrameSample();
  return hr;
}
