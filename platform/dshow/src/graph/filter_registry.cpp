/*
 * Writes, removes and lists filter registrations with the ANSI registry calls. It holds no state:
 * each operation builds its path from the category GUID, and RegKey closes the opened keys on
 * every return. The writers stop at the first failing status and return it as an HRESULT.
 * ReadInstance insists on the CLSID and FilterData that WriteFilterInstance stores, so a new key
 * left without either is skipped when listing.
 */
#include "graph/filter_registry.h"

#include "graph/guid_text.h"

#include <windows.h>
#include <uuids.h>

#include <algorithm>

namespace lumora::dshow {

namespace {

// Owns one HKEY. Copying is deleted because two owners would close the same handle. Use Out() once
// per object: filling it again would lose the first handle without closing it.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::string CategoryPath(const GUID& category) { return "CLSID\\" + GuidToString(category); }
std::string InstancesPath(const GUID& category) { return CategoryPath(category) + "\\Instance"; }

// The size of a REG_SZ value includes its terminator, hence the + 1: "abc" is stored as 4 bytes.
LONG SetString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
}

// Asks for the size first, then for the data. An empty value counts as success with an empty
// vector. If the value grows between the two calls, the second one fails and so does the read.
bool QueryValue(HKEY key, const char* name, DWORD expectedType, std::vector<uint8_t>& value) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != expectedType) {
    return false;
  }
  value.resize(size);
  if (size == 0) return true;
  if (RegQueryValueExA(key, name, nullptr, &type, value.data(), &size) != ERROR_SUCCESS) return false;
  // The second call reports what it really wrote, which may be less than the first size.
  value.resize(size);
  return true;
}

bool QueryString(HKEY key, const char* name, std::string& text) {
  std::vector<uint8_t> raw;
  if (!QueryValue(key, name, REG_SZ, raw)) return false;
  // Stored strings need not be terminated, so the text ends at the first zero byte or, without
  // one, at the end of the data.
  const auto end = std::find(raw.begin(), raw.end(), uint8_t{0});
  text.assign(raw.begin(), end);
  return true;
}

HRESULT FromWin32(LONG status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// A key that cannot be opened or queried is reported as not empty, so DeleteIfEmpty leaves it
// alone.
bool IsEmptyKey(HKEY parent, const std::string& path) {
  RegKey key;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) return false;
  DWORD subKeys = 0;
  DWORD values = 0;
  if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return subKeys == 0 && values == 0;
}

void DeleteIfEmpty(const std::string& path) {
  if (IsEmptyKey(HKEY_CLASSES_ROOT, path)) RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
}

// On false the filter may be partly filled, and the caller drops it. An empty FilterData passes
// QueryValue but is refused by DecodeFilterData. Only FriendlyName is optional.
bool ReadInstance(HKEY instances, const char* name, RegisteredFilter& filter) {
  RegKey key;
  if (RegOpenKeyExA(instances, name, 0, KEY_READ, key.Out()) != ERROR_SUCCESS) return false;
  std::string clsid;
  std::vector<uint8_t> data;
  if (!QueryString(key.Get(), "CLSID", clsid) || !GuidFromString(clsid, filter.clsid)) return false;
  if (!QueryValue(key.Get(), "FilterData", REG_BINARY, data)) return false;
  if (!DecodeFilterData(data.data(), data.size(), filter)) return false;
  if (!QueryString(key.Get(), "FriendlyName", filter.name)) filter.name.clear();
  filter.instance = name;
  return true;
}

}  // namespace

HRESULT WriteFilterInstance(const GUID& category, const std::string& instance, const RegisteredFilter& filter) {
  RegKey key;
  const std::string path = InstancesPath(category) + "\\" + instance;
  // Creates missing parent keys on the way and opens a key that already exists, so writing the
  // same instance again replaces its values.
  LONG status = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                nullptr, key.Out(), nullptr);
  if (status == ERROR_SUCCESS) status = SetString(key.Get(), "FriendlyName", filter.name);
  if (status == ERROR_SUCCESS) status = SetString(key.Get(), "CLSID", GuidToString(filter.clsid));
  if (status == ERROR_SUCCESS) {
    const std::vector<uint8_t> data = EncodeFilterData(filter);
    status = RegSetValueExA(key.Get(), "FilterData", 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  }
  return FromWin32(status);
}

HRESULT DeleteFilterInstance(const GUID& category, const std::string& instance) {
  const std::string path = InstancesPath(category) + "\\" + instance;
  const LONG status = RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
  // Inner key first: the category key cannot be empty while it still holds Instance. This also
  // runs when the delete failed, but the result reports only the instance key's status.
  DeleteIfEmpty(InstancesPath(category));
  DeleteIfEmpty(CategoryPath(category));
  return FromWin32(status);
}

std::vector<RegisteredFilter> ReadFilterInstances(const GUID& category) {
  std::vector<RegisteredFilter> filters;
  RegKey instances;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, InstancesPath(category).c_str(), 0, KEY_READ, instances.Out()) !=
      ERROR_SUCCESS) {
    return filters;
  }
  for (DWORD index = 0;; ++index) {
    char name[MAX_PATH];
    // Has to be set on each turn, since the call overwrites it with the length of the name found.
    DWORD length = sizeof name;
    if (RegEnumKeyExA(instances.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    RegisteredFilter filter;
    if (ReadInstance(instances.Get(), name, filter)) filters.push_back(std::move(filter));
  }
  return filters;
}

// These values keep the category key from being empty, so DeleteFilterInstance leaves it in place
// after its last filter is gone.
HRESULT WriteCategory(const GUID& category, DWORD merit, const std::string& description) {
  RegKey key;
  LONG status = RegCreateKeyExA(HKEY_CLASSES_ROOT, CategoryPath(category).c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, key.Out(), nullptr);
  if (status == ERROR_SUCCESS) status = SetString(key.Get(), "FriendlyName", description);
  if (status == ERROR_SUCCESS) status = SetString(key.Get(), "CLSID", GuidToString(category));
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExA(key.Get(), "Merit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&merit), sizeof merit);
  }
  return FromWin32(status);
}

}  // namespace lumora::dshow
