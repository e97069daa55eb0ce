/*
 * Ends the graph by counting RTP packets, following their sequence numbers and optionally writing
 * them to a file. Present does this for each sample. One lock guards the file and the sequence
 * state it shares with WriteTo and Lost, while the packet and byte totals are atomics read without
 * it.
 */
#include "rtp_packet_sink.h"

#include "lumora/media_types.h"

RtpPacketSink::RtpPacketSink() : ClockedRenderer("RTP packet sink", nullptr, GUID_NULL, -1, nullptr) {
  SetSynchronized(false);
}

RtpPacketSink::~RtpPacketSink() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RtpPacketSink::WriteTo(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  return path.empty() || file_ != nullptr;
}

long long RtpPacketSink::Lost() const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!started_) return 0;
  // First 65534, highest 65537 and 3 packets counted give 4 - 3 = 1 lost. Duplicates are counted
  // too, so the result can be negative.
  return static_cast<long long>(extendedHighest_ - first_ + 1) - static_cast<long long>(counted_);
}

HRESULT RtpPacketSink::CheckMediaType(const CMediaType* type) {
  return *type->Type() == MEDIATYPE_Stream && *type->Subtype() == MEDIASUBTYPE_RtpPacket ? S_OK : S_FALSE;
}

void RtpPacketSink::Present(IMediaSample* sample, const CMediaType&) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const LONG length = sample->GetActualDataLength();
  if (data == nullptr || length < 12) return;  // the pin's empty samples
  ++packets_;
  bytes_ += static_cast<unsigned long long>(length);
  std::lock_guard<std::mutex> guard(lock_);
  // The sequence number carried on past its wraps, from the first packet on.
  const unsigned sequence = (static_cast<unsigned>(data[2]) << 8) | data[3];
  if (!started_) {
    started_ = true;
    first_ = extendedHighest_ = sequence;
  } else {
    const unsigned highest = static_cast<unsigned>(extendedHighest_ & 0xFFFF);
    // The signed 16-bit difference survives a wrap: 65535 to 1 is +2. Late or repeated packets
    // give zero or less and leave the highest unchanged.
    const int step = static_cast<int16_t>(static_cast<uint16_t>(sequence - highest));
    if (step > 0) extendedHighest_ += static_cast<unsigned>(step);
  }
  ++counted_;
  // A longer packet would not fit the 16-bit length prefix; it is counted but not written.
  if (file_ != nullptr && length <= 0xFFFF) {
    const unsigned char head[2] = {static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    std::fwrite(head, 1, 2, file_);
    std::fwrite(data, 1, static_cast<size_t>(length), file_);
  }
}
