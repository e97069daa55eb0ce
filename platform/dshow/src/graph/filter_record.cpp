/*
 * Turns a REGFILTER2 into a RegisteredFilter, and that record into the FilterData blob and back.
 * Writer and Reader mirror each other, so a layout change has to be made in EncodeFilterData and
 * in DecodeFilterData with DecodePin together. Both functions that fill a record collect the pins
 * in a local vector and assign merit and pins only after success; clsid, name and instance stay as
 * the caller left them.
 */
#include "graph/filter_record.h"

#include <cstring>

namespace lumora::dshow {
namespace {

constexpr char kMagic[4] = {'L', 'F', 'D', '1'};
constexpr size_t kGuidBytes = 16;
// 4 + 4 + 16 + 4 + 4 = 32 bytes, a pin with no types or mediums and so the least a pin can take;
// the pin count is checked against it.
constexpr size_t kPinFixedBytes = 4 + 4 + kGuidBytes + 4 + 4;
constexpr size_t kTypeBytes = 2 * kGuidBytes;
constexpr size_t kMediumBytes = kGuidBytes + 8;

GUID GuidOrNull(const GUID* g) { return g != nullptr ? *g : GUID_NULL; }

class Writer {
 public:
  // Shifts rather than copies memory, so the blob does not depend on the host's byte order: 0x1234
  // becomes 34 12. Higher bits of v are dropped.
  void U16(uint32_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Guid(const GUID& g) {
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    out_.insert(out_.end(), g.Data4, g.Data4 + 8);
  }
  void Bytes(const char* p, size_t n) { out_.insert(out_.end(), p, p + n); }
  // Moves the buffer out, so it has to be the last call on a Writer.
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

// Reads with a bounds check on every field; once short, every later read fails too.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U16(uint16_t& v) {
    if (!Has(2)) return false;
    v = static_cast<uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    uint16_t lo = 0;
    uint16_t hi = 0;
    if (!U16(lo) || !U16(hi)) return false;
    v = lo | (static_cast<uint32_t>(hi) << 16);
    return true;
  }
  // The parts go into locals first, so g is unchanged when the data runs short, though the read
  // position may have moved.
  bool Guid(GUID& g) {
    uint32_t d1 = 0;
    uint16_t d2 = 0;
    uint16_t d3 = 0;
    if (!U32(d1) || !U16(d2) || !U16(d3) || !Has(8)) return false;
    g.Data1 = d1;
    g.Data2 = d2;
    g.Data3 = d3;
    std::memcpy(g.Data4, data_ + at_, 8);
    at_ += 8;
    return true;
  }
  bool Magic() {
    if (!Has(4) || std::memcmp(data_ + at_, kMagic, 4) != 0) return false;
    at_ += 4;
    return true;
  }
  // A count is believable only when that many entries of `entryBytes` still fit.
  bool Count(uint32_t& n, size_t entryBytes) { return U32(n) && Remaining() / entryBytes >= n; }
  size_t Remaining() const { return size_ - at_; }

 private:
  // at_ advances only after a successful check and so stays within size_; the subtraction cannot
  // wrap. Writing at_ + n <= size_ instead could overflow.
  bool Has(size_t n) const { return size_ - at_ >= n; }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A null array is fine as long as the count is 0. A null GUID pointer inside an entry becomes
// GUID_NULL, which a search that is not exact treats as a wildcard.
bool AppendTypes(UINT count, const REGPINTYPES* types, RegisteredPin& pin) {
  if (count > 0 && types == nullptr) return false;
  for (UINT i = 0; i < count; ++i) {
    pin.types.push_back({GuidOrNull(types[i].clsMajorType), GuidOrNull(types[i].clsMinorType)});
  }
  return true;
}

// Folds the four BOOLs into version 2 flag bits, so later code sees one form. Instances and
// category keep their defaults, 0 and GUID_NULL.
bool PinFromVersion1(const REGFILTERPINS& source, RegisteredPin& pin) {
  pin.flags = (source.bZero ? REG_PINFLAG_B_ZERO : 0) | (source.bRendered ? REG_PINFLAG_B_RENDERER : 0) |
              (source.bMany ? REG_PINFLAG_B_MANY : 0) | (source.bOutput ? REG_PINFLAG_B_OUTPUT : 0);
  return AppendTypes(source.nMediaTypes, source.lpMediaType, pin);
}

bool PinFromVersion2(const REGFILTERPINS2& source, RegisteredPin& pin) {
  pin.flags = source.dwFlags;
  pin.instances = source.cInstances;
  pin.category = GuidOrNull(source.clsPinCategory);
  if (source.nMediums > 0 && source.lpMedium == nullptr) return false;
  for (UINT i = 0; i < source.nMediums; ++i) {
    pin.mediums.push_back({source.lpMedium[i].clsMedium, source.lpMedium[i].dw1, source.lpMedium[i].dw2});
  }
  return AppendTypes(source.nMediaTypes, source.lpMediaType, pin);
}

bool DecodePin(Reader& in, RegisteredPin& pin) {
  uint32_t types = 0;
  uint32_t mediums = 0;
  if (!in.U32(pin.flags) || !in.U32(pin.instances) || !in.Guid(pin.category)) return false;
  // Dividing avoids the overflow that types * kTypeBytes could have. With 70 bytes left, 70 / 32 =
  // 2, so a type count of 3 is refused before any entry is read.
  if (!in.U32(types) || !in.U32(mediums) || in.Remaining() / kTypeBytes < types) return false;
  for (uint32_t i = 0; i < types; ++i) {
    RegisteredPinType t{};
    if (!in.Guid(t.major) || !in.Guid(t.minor)) return false;
    pin.types.push_back(t);
  }
  // Can be checked only here, because the types lie between the medium count and the mediums
  // themselves.
  if (in.Remaining() / kMediumBytes < mediums) return false;
  for (uint32_t i = 0; i < mediums; ++i) {
    RegisteredMedium m{};
    if (!in.Guid(m.medium) || !in.U32(m.dw1) || !in.U32(m.dw2)) return false;
    pin.mediums.push_back(m);
  }
  return true;
}

}  // namespace

HRESULT RecordFromRegFilter2(const REGFILTER2& source, RegisteredFilter& record) {
  std::vector<RegisteredPin> pins;
  bool ok = source.dwVersion == 1 || source.dwVersion == 2;
  // The version says which count and array are valid. An unknown version falls through to the
  // version 2 members, but ok is already false, so the loop does not run.
  const ULONG count = source.dwVersion == 1 ? source.cPins : source.cPins2;
  const bool hasArray = source.dwVersion == 1 ? source.rgPins != nullptr : source.rgPins2 != nullptr;
  ok = ok && (count == 0 || hasArray);
  for (ULONG i = 0; ok && i < count; ++i) {
    RegisteredPin pin;
    ok = source.dwVersion == 1 ? PinFromVersion1(source.rgPins[i], pin) : PinFromVersion2(source.rgPins2[i], pin);
    // A pin that failed is added too, which does no harm: the loop ends and the local vector is
    // dropped.
    pins.push_back(std::move(pin));
  }
  if (!ok) return E_INVALIDARG;
  record.merit = source.dwMerit;
  record.pins = std::move(pins);
  return S_OK;
}

std::vector<uint8_t> EncodeFilterData(const RegisteredFilter& record) {
  Writer out;
  out.Bytes(kMagic, 4);
  out.U32(record.merit);
  out.U32(static_cast<uint32_t>(record.pins.size()));
  for (const RegisteredPin& pin : record.pins) {
    out.U32(pin.flags);
    out.U32(pin.instances);
    out.Guid(pin.category);
    out.U32(static_cast<uint32_t>(pin.types.size()));
    out.U32(static_cast<uint32_t>(pin.mediums.size()));
    for (const RegisteredPinType& t : pin.types) {
      out.Guid(t.major);
      out.Guid(t.minor);
    }
    for (const RegisteredMedium& m : pin.mediums) {
      out.Guid(m.medium);
      out.U32(m.dw1);
      out.U32(m.dw2);
    }
  }
  return out.Take();
}

// Bytes after the last pin are ignored. The count check comes before the vector is sized: with 100
// bytes left, 100 / 32 allows at most 3 pins, so a damaged count cannot cause a huge allocation.
bool DecodeFilterData(const uint8_t* data, size_t size, RegisteredFilter& record) {
  if (data == nullptr) return false;
  Reader in(data, size);
  uint32_t merit = 0;
  uint32_t count = 0;
  if (!in.Magic() || !in.U32(merit) || !in.Count(count, kPinFixedBytes)) return false;
  std::vector<RegisteredPin> pins(count);
  for (RegisteredPin& pin : pins) {
    if (!DecodePin(in, pin)) return false;
  }
  record.merit = merit;
  record.pins = std::move(pins);
  return true;
}

}  // namespace lumora::dshow
