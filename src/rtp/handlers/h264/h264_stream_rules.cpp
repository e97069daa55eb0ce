// What "H264 RTP RPH Stream" does otherwise than "H264 RTP RPH QX": frames by reference and the
// frame-interval monitor.
#include <cstring>

#include "rtp/handlers/h264/h264_payload_rules.h"

// Frames with the marker bit are timed on the RTP clock in windows of about a second; the host
// hears of the milliseconds per frame when the first window closes and whenever a window
// differs from the last one reported by more than a second per frame.
void CH264StreamPayloadRules::PacketChecked(const RphPacket& packet) {
  if (!packet.Marker()) return;
  const DWORD now = static_cast<DWORD>(RtpVideoMilliseconds(packet.Timestamp()));
  if (windowStart_ == 0 || now < windowStart_) {
    windowStart_ = now;
    interval_ = 0.0;
    previousInterval_ = 0.0;
    windowFrames_ = 0;
    return;
  }
  ++windowFrames_;
  if (now - windowStart_ <= 1000) return;
  const double measured = static_cast<double>(now - windowStart_) / windowFrames_;
  windowStart_ = now;
  windowFrames_ = 0;
  if (interval_ == 0.0) {
    interval_ = measured;
    previousInterval_ = 0.0;
  } else if (measured - interval_ <= 1000.0 && interval_ - measured <= 1000.0) {
    interval_ = measured;
    return;
  } else {
    previousInterval_ = interval_;
    interval_ = measured;
  }
  if (IExtDataSink* sink = ExtDataSink()) sink->OnFrameInterval(interval_, previousInterval_);
}

// The sample carries a descriptor; the frame goes in a copy of its own whose owner the
// descriptor's comment in h264_rtp_rph.h names: the handler frees it when Deliver fails.
HRESULT CH264StreamPayloadRules::DeliverFrame(const BYTE* frame, LONG length, const RphPacket& last, bool lossMark) {
  IMediaSample* sample = nullptr;
  if (FAILED(m_rph.Output().GetDeliveryBuffer(&sample)) || sample == nullptr) return E_FAIL;
  HRESULT hr = E_FAIL;
  BYTE* out = nullptr;
  BYTE* copy = nullptr;
  if (SUCCEEDED(sample->GetPointer(&out)) && out != nullptr && sample->GetSize() >= length &&
      sample->GetSize() >= static_cast<LONG>(sizeof(H264FrameDescriptor))) {
    copy = static_cast<BYTE*>(VirtualAlloc(nullptr, static_cast<SIZE_T>(length), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  if (copy != nullptr) {
    std::memcpy(copy, frame, static_cast<size_t>(length));
    H264FrameDescriptor descriptor{};
    descriptor.keyFrame = Assembler().KeyFrameFlag();
    {
      CAutoLock guard(&m_rph.SettingsLock());
      descriptor.captureTime = Extension().CaptureTimeMs() + static_cast<LONGLONG>(Extension().Item10Value()) * 10;
    }
    descriptor.frameLength = static_cast<DWORD>(length);
    descriptor.frame = copy;
    std::memcpy(out, &descriptor, sizeof descriptor);
    if (lossMark && m_rph.QueueAtLeastLowerMark()) sample->SetDiscontinuity(TRUE);
    sample->SetSyncPoint(TRUE);
    sample->SetTime(nullptr, nullptr);
    Assembler().SetErrorMark(kH264FrameClean);
    sample->SetActualDataLength(static_cast<LONG>(sizeof descriptor));
    hr = m_rph.Output().Deliver(sample);
    if (FAILED(hr)) VirtualFree(copy, 0, MEM_RELEASE);
  }
  sample->Release();
  return hr;
}

// Empty samples carry no time either, and the data blocks are never handed out.
void CH264StreamPayloadRules::StampEmptySample(IMediaSample* sample, LONGLONG lastTimestamp) {
  sample->SetTime(nullptr, nullptr);
}
