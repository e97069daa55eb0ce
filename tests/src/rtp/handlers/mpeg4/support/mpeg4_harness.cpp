/*
 * Runs the MPEG-4 rules on the calling thread and builds the streams that the tests feed them.
 * Receive gives a packet to the core, then empties the core's queue through the packet path, so
 * whatever samples a packet causes are in the recording output when it returns. The stream
 * builders write start codes, pictures and layer headers byte by byte or bit by bit, and
 * SplitFrames cuts an elementary stream back into frames.
 */
#include "mpeg4_harness.h"

namespace rphtest {

std::string Mpeg4Fixture(const std::string& name) { return std::string(LUMORA_RPH_MPEG4_FIXTURES) + "/" + name; }

// Members are constructed in the order the class declares them, so core_ receives a reference to
// rules_ before rules_ exists. The core's constructor may therefore only keep that reference.
Mpeg4Harness::Mpeg4Harness(LONG reorderTime, LONG bufferBytes, LONG buffers)
    : output_(buffers, bufferBytes),
      core_(rules_, output_, random_, CMpeg4PayloadRules::kDefaults),
      rules_(core_),
      path_(core_, rules_, reorderTime, &timer_) {
  core_.Initialize(false);
  core_.PutUpperMark(10000, 10000);
  // A reorder time of 0 selects direct mode, any other value reorder mode.
  rules_.WorkerStarted(reorderTime != 0);
}

HRESULT Mpeg4Harness::Receive(const Bytes& packet) {
  const HRESULT hr = core_.ReceivePacket(packet.data(), static_cast<LONG>(packet.size()));
  for (;;) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0, extra = 0;
    core_.Queue().GetData(&data, &size, &extra);
    // A null pointer means the queue is empty, which ends the pumping.
    if (data == nullptr) break;
    // An entry without the packet mark is a notice carried in `extra`, and its buffer is freed
    // here. A packet's buffer is not freed in this loop; it goes to HandleQueued.
    if (extra != kRphQueuedPacket) {
      path_.HandleNotice(extra);
      delete[] data;
      continue;
    }
    path_.HandleQueued(data, static_cast<LONG>(size));
  }
  return hr;
}

Bytes Mpeg4Packet(uint16_t sequence, uint32_t timestamp, bool marker, const Bytes& payload, const Bytes& extension) {
  RtpFields fields;
  fields.sequence = sequence;
  fields.timestamp = timestamp;
  fields.marker = marker;
  fields.payloadType = 96;
  return Rtp(fields, payload, extension);
}

Bytes StartCodeUnit(uint8_t code, size_t bodyBytes, uint8_t fill) {
  Bytes unit = {0, 0, 1, code};
  unit.insert(unit.end(), bodyBytes, fill);
  return unit;
}

Bytes Vop(int codingType, size_t bodyBytes) {
  // The coding type fills the top two bits of the byte after the start code: type 1 gives 0x40 |
  // 0x15 = 0x55. The result is 5 + bodyBytes long, and the 0x47 filling cannot imitate a start
  // code.
  Bytes vop = {0, 0, 1, 0xB6, static_cast<uint8_t>((codingType << 6) | 0x15)};
  vop.insert(vop.end(), bodyBytes, 0x47);
  return vop;
}

namespace {

// Packs values of any width up to 32 bits into bytes, highest bit first, as MPEG-4 headers are
// laid out.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      // A new zero byte is appended when the last one is full, so only the 1 bits need setting.
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  Bytes Done() {
    // At least one bit is added: a header that already ends on a byte boundary gets a whole 0x7F.
    Put(0, 1);  // next_start_code: a zero and ones up to the byte's end
    while (used_ % 8 != 0) Put(1, 1);
    return bytes_;
  }

 private:
  Bytes bytes_;
  size_t used_ = 0;
};

}  // namespace

Bytes VolHeader(uint16_t width, uint16_t height, const VolOptions& options) {
  BitWriter bits;
  bits.Put(0x00000120, 32);
  bits.Put(0, 1);  // random_accessible_vol
  bits.Put(1, 8);  // video_object_type_indication: simple
  bits.Put(options.layerIdentifier ? 1 : 0, 1);
  if (options.layerIdentifier) {
    bits.Put(2, 4);  // video_object_layer_verid
    bits.Put(1, 3);  // priority
  }
  // The value 15 announces an explicit pixel aspect ratio, here 12:11, in two more bytes; 1 means
  // square pixels.
  bits.Put(options.extendedAspect ? 15 : 1, 4);
  if (options.extendedAspect) {
    bits.Put(12, 8);
    bits.Put(11, 8);
  }
  bits.Put(options.vbvParameters ? 1 : 0, 1);  // vol_control_parameters
  if (options.vbvParameters) {
    bits.Put(1, 2);  // chroma_format 4:2:0
    bits.Put(1, 1);  // low_delay
    bits.Put(1, 1);  // vbv_parameters
    // The 1 bits between the halves of each number are marker bits, which keep long runs of zeros
    // from looking like a start code.
    bits.Put(0x2AAA, 15), bits.Put(1, 1), bits.Put(0x155, 15), bits.Put(1, 1);  // bit rate
    bits.Put(0x1234, 15), bits.Put(1, 1), bits.Put(5, 3), bits.Put(0x7FF, 11), bits.Put(1, 1);  // buffer size, occupancy
    bits.Put(0x7FFF, 15), bits.Put(1, 1);
  }
  bits.Put(options.shape, 2);
  if (options.shape == 3 && options.layerIdentifier) bits.Put(0, 4);
  bits.Put(1, 1);  // marker
  bits.Put(options.timeResolution, 16);
  bits.Put(1, 1);  // marker
  bits.Put(options.fixedRate ? 1 : 0, 1);
  if (options.fixedRate) {
    // The increment takes the fewest bits, at least one, that can hold values below the time
    // resolution: 25 gives 5 because 2^4 = 16 is too small and 2^5 = 32 is enough.
    int increment = 1;
    while ((1u << increment) < options.timeResolution) ++increment;
    bits.Put(1, increment);
  }
  // Only the rectangular shape carries a size; for other shapes the width and height arguments are
  // not written.
  if (options.shape == 0) {
    bits.Put(1, 1);
    bits.Put(width, 13);
    bits.Put(1, 1);
    bits.Put(height, 13);
    bits.Put(1, 1);
  }
  bits.Put(0, 1);  // interlaced
  bits.Put(1, 1);  // obmc_disable
  return bits.Done();
}

std::vector<Bytes> SplitFrames(const Bytes& stream) {
  std::vector<Bytes> frames;
  Bytes frame;
  bool vopSeen = false;
  for (size_t i = 0; i < stream.size(); ++i) {
    const bool startCode = i + 3 < stream.size() && stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1;
    // After a picture, any start code opens the next frame, so headers between two pictures go to
    // the later one. The check precedes the one for 0xB6 because a picture's own start code may
    // both end a frame and begin the next.
    if (startCode && vopSeen) {
      frames.push_back(frame);
      frame.clear();
      vopSeen = false;
    }
    if (startCode && stream[i + 3] == 0xB6) vopSeen = true;
    frame.push_back(stream[i]);
  }
  // Bytes after the last cut become a frame even if they hold no picture.
  if (!frame.empty()) frames.push_back(frame);
  return frames;
}

}  // namespace rphtest
