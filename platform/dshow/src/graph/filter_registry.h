// Filter registrations in the platform registry, where every process using the platform sees
// them: HKEY_CLASSES_ROOT\CLSID\{category}\Instance\{instance} holding FriendlyName (REG_SZ),
// CLSID (REG_SZ, braced) and FilterData (REG_BINARY, laid out as filter_record.h says).
// Filters registered without a category go to the DirectShow filters category,
// CLSID_LegacyAmFilterCategory, as on Windows.
#pragma once

#include "graph/filter_record.h"

#include <uuids.h>

#include <string>
#include <vector>

namespace lumora::dshow {

HRESULT WriteFilterInstance(const GUID& category, const std::string& instance, const RegisteredFilter& filter);

// Removes the instance key; then the category's Instance key and the category key themselves
// when nothing is left in them, so a registry that only ever held this filter is as before.
HRESULT DeleteFilterInstance(const GUID& category, const std::string& instance);

// Every readable registration of the category; entries with a damaged CLSID or FilterData
// are skipped.
std::vector<RegisteredFilter> ReadFilterInstances(const GUID& category);

// The category key with its FriendlyName, CLSID and Merit values (IFilterMapper2::CreateCategory).
HRESULT WriteCategory(const GUID& category, DWORD merit, const std::string& description);

}  // namespace lumora::dshow
