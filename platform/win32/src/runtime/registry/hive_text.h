// The hive file's text form. One line per key and per value:
//
//   lumora-registry 1
//   key "HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID" 133497485580000000
//   value "" 1 "Filter%00"
//
// A key line names the whole path (so lines may come in any order) and its last write time
// as a FILETIME; each value line belongs to the key line above it and carries the name, the
// type and the data bytes. Inside quotes, bytes 0x20..0x7E stand for themselves except '%',
// '"' and '\', and every other byte is written %XX; a key path's components are escaped
// one by one and joined with '\'. So any byte survives in names and data. Lines that do not
// parse are skipped.
#pragma once

#include "runtime/registry/hive.h"

#include <string>

namespace lumora::platform {

std::string HiveToText(const Hive& hive);
Hive HiveFromText(const std::string& text);

}  // namespace lumora::platform
