/*
 * Accepts RTP packet samples on a single input pin and appends each to a file behind a two-byte
 * length. The pin checks the media type and passes samples to the filter's Write, which holds its
 * own lock while it writes and counts.
 */
#include "packet_file_sink.h"

#include "lumora/media_types.h"

class PacketFileSink::Pin : public CBaseInputPin {
 public:
  Pin(PacketFileSink* sink, HRESULT* phr) : CBaseInputPin(NAME("Packets"), sink, &sink->filterLock_, phr, u"Packets"), sink_(sink) {}

  HRESULT CheckMediaType(const CMediaType* type) override {
    return *type->Type() == MEDIATYPE_Stream && *type->Subtype() == MEDIASUBTYPE_RtpPacket ? S_OK
                                                                                           : VFW_E_TYPE_NOT_ACCEPTED;
  }
  STDMETHODIMP Receive(IMediaSample* sample) override {
    const HRESULT hr = CBaseInputPin::Receive(sample);
    // The base class decides first whether the sample may be taken; S_FALSE, as during a flush, is
    // returned without writing.
    return hr == S_OK ? sink_->Write(sample) : hr;
  }

 private:
  PacketFileSink* sink_;
};

PacketFileSink::PacketFileSink(const std::string& path)
    : CBaseFilter(NAME("Packet file"), nullptr, &filterLock_, GUID_NULL), path_(path) {
  if (!path_.empty()) file_ = std::fopen(path_.c_str(), "wb");
  HRESULT hr = S_OK;
  pin_ = std::make_unique<Pin>(this, &hr);
}

PacketFileSink::~PacketFileSink() {
  if (file_ != nullptr) std::fclose(file_);
}

IPin* PacketFileSink::InputPin() const { return pin_.get(); }

CBasePin* PacketFileSink::GetPin(int n) { return n == 0 ? pin_.get() : nullptr; }

HRESULT PacketFileSink::Write(IMediaSample* sample) {
  BYTE* data = nullptr;
  const LONG length = sample->GetActualDataLength();
  // The prefix has 16 bits, so only 1 to 65535 bytes fit. Other samples are skipped with S_OK so
  // that streaming continues.
  if (length <= 0 || length > 0xFFFF || FAILED(sample->GetPointer(&data))) return S_OK;
  CAutoLock hold(&writeLock_);
  if (file_ != nullptr) {
    // High byte first: a length of 300 (0x012C) is written as 01 2C.
    const BYTE prefix[2] = {static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)};
    std::fwrite(prefix, 1, 2, file_);
    std::fwrite(data, 1, static_cast<size_t>(length), file_);
  }
  ++packets_;
  bytes_ += length;
  return S_OK;
}
