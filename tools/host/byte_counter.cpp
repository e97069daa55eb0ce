#include "byte_counter.h"

namespace {
HRESULT g_unused = S_OK;
}  // namespace

ByteCounter::ByteCounter() : CTransInPlaceFilter(NAME("byte counter"), nullptr, GUID_NULL, &g_unused, false) {}

HRESULT ByteCounter::Transform(IMediaSample* sample) {
  bytes_ += static_cast<unsigned long long>(sample->GetActualDataLength());
  ++samples_;
  return S_OK;
}
