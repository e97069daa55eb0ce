// What the filter mapper knows about a registered filter: the content of REGFILTER2 (either
// version) in a plain form, and its FilterData value in the registry.
//
// FilterData layout (all integers little-endian; a GUID is written in its Windows memory
// layout: Data1 as 32 bits, Data2 and Data3 as 16 bits, then the 8 bytes of Data4):
//   "LFD1"                     4-byte magic, tells our blob from anything else
//   merit                      u32
//   pin count                  u32
//   per pin:
//     flags                    u32   REG_PINFLAG_B_ZERO / _RENDERER / _MANY / _OUTPUT
//     instances                u32   cInstances (0 for a version 1 pin)
//     category                 GUID  clsPinCategory, GUID_NULL when none
//     type count, medium count u32, u32
//     types                    type count x (major GUID, minor GUID)
//     mediums                  medium count x (clsMedium GUID, dw1 u32, dw2 u32)
// Windows keeps its own binary form in this value; nothing outside the platform reads ours.
#pragma once

#include <strmif.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::dshow {

struct RegisteredPinType {
  GUID major;
  GUID minor;
};

struct RegisteredMedium {
  GUID medium;
  DWORD dw1;
  DWORD dw2;
};

struct RegisteredPin {
  DWORD flags = 0;
  DWORD instances = 0;
  GUID category = GUID_NULL;
  std::vector<RegisteredPinType> types;
  std::vector<RegisteredMedium> mediums;

  bool IsOutput() const { return (flags & REG_PINFLAG_B_OUTPUT) != 0; }
  bool IsRenderer() const { return (flags & REG_PINFLAG_B_RENDERER) != 0; }
};

struct RegisteredFilter {
  CLSID clsid = GUID_NULL;
  std::string name;      // FriendlyName, UTF-8
  std::string instance;  // the key name under the category's Instance key, once registered
  DWORD merit = 0;
  std::vector<RegisteredPin> pins;
};

// Fills merit and pins from a REGFILTER2 of version 1 (REGFILTERPINS) or 2 (REGFILTERPINS2).
// E_INVALIDARG for another version or a count with no array behind it.
HRESULT RecordFromRegFilter2(const REGFILTER2& source, RegisteredFilter& record);

std::vector<uint8_t> EncodeFilterData(const RegisteredFilter& record);

// Reads merit and pins back; false (record untouched) for a blob that is not ours, is cut
// short or claims more entries than it holds.
bool DecodeFilterData(const uint8_t* data, size_t size, RegisteredFilter& record);

}  // namespace lumora::dshow
