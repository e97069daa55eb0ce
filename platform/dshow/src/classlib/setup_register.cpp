// Registration of a module's classes: the COM server keys of every template and the
// filters' set-up data through the filter mapper (category "DirectShow filters"), and
// their removal. The module's own AMovieDllRegisterServer2 (dshow_module_glue) calls in here
// with its g_Templates.
#include <dllsetup.h>
#include <com_internal.h>
#include <wchar_util.h>
#include <uuids.h>
#include <winreg.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <string>

namespace {

// Unregistering something never registered is not a failure.
HRESULT IgnoreMissing(HRESULT hr) {
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ? NOERROR
                                                                                                         : hr;
}

// Gives the key path below HKEY_CLASSES_ROOT, "CLSID\" followed by the id in braces.
// RegisterServer and UnregisterServer both build it here, so they address the same key.
std::string ClsidKey(REFCLSID clsid) {
  OLECHAR text[CHARS_IN_GUID];
  StringFromGUID2(clsid, text, CHARS_IN_GUID);
  return "CLSID\\" + lumora::wtext::ToUtf8(text);
}

// Returns an empty string when no path can be found; RegisterModuleTemplates turns that into
// E_FAIL before it writes a key.
std::string ModulePath(HMODULE module) {
  char path[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameA(module, path, sizeof(path));
  // A length equal to the buffer size means the path was cut off, so that case falls through to
  // the lookup below as a failure does.
  if (n > 0 && n < sizeof(path)) return std::string(path, n);
  // The loader's own record, made absolute.
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(module), &info) == 0 || info.dli_fname == nullptr) return std::string();
  // realpath allocates its result, which is why it is freed below; freeing a null pointer does
  // nothing. If it fails, the loader's path is used as it stands.
  char* real = realpath(info.dli_fname, nullptr);
  std::string result = real != nullptr ? real : info.dli_fname;
  free(real);
  return result;
}

// A null name writes the key's default value. The size counts the terminating zero, as REG_SZ data
// requires: "Both" is stored as 5 bytes.
LSTATUS SetDefaultString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
}

// Writes the class name, the module path under InprocServer32 and the threading model. Each step
// runs only if the one before it succeeded, so status holds the first error, and both keys are
// closed on the way out. The template's m_ClsID must not be null.
HRESULT RegisterServer(const CFactoryTemplate& t, const std::string& path) {
  HKEY clsidKey = nullptr;
  LSTATUS status = RegCreateKeyExA(HKEY_CLASSES_ROOT, ClsidKey(*t.m_ClsID).c_str(), 0, nullptr, 0, KEY_WRITE,
                                   nullptr, &clsidKey, nullptr);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  status = SetDefaultString(clsidKey, nullptr, lumora::wtext::ToUtf8(t.m_Name));
  HKEY serverKey = nullptr;
  if (status == ERROR_SUCCESS) {
    status = RegCreateKeyExA(clsidKey, "InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &serverKey, nullptr);
  }
  if (status == ERROR_SUCCESS) status = SetDefaultString(serverKey, nullptr, path);
  if (status == ERROR_SUCCESS) status = SetDefaultString(serverKey, "ThreadingModel", "Both");
  if (serverKey != nullptr) RegCloseKey(serverKey);
  RegCloseKey(clsidKey);
  return status == ERROR_SUCCESS ? NOERROR : HRESULT_FROM_WIN32(status);
}

HRESULT UnregisterServer(const CFactoryTemplate& t) {
  const std::string key = ClsidKey(*t.m_ClsID);
  const LSTATUS status = RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
  // Covers the key itself in case the tree call left it behind. The result is ignored because the
  // key is normally gone by now; the outcome reported is that of the tree call.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  return status == ERROR_SUCCESS ? NOERROR : IgnoreMissing(HRESULT_FROM_WIN32(status));
}

bool AnyFilterSetup(const CFactoryTemplate* templates, int count) {
  for (int i = 0; i < count; ++i) {
    if (templates[i].m_pAMovieSetup_Filter != nullptr) return true;
  }
  return false;
}

HRESULT RegisterFilters(const CFactoryTemplate* templates, int count, BOOL bRegister) {
  // A module without filter set-up data does not need the filter mapper, so failing to create one
  // cannot fail its registration.
  if (!AnyFilterSetup(templates, count)) return NOERROR;
  IFilterMapper2* pIFM2 = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&pIFM2));
  if (FAILED(hr)) return hr;
  HRESULT first = NOERROR;
  for (int i = 0; i < count; ++i) {
    if (templates[i].m_pAMovieSetup_Filter == nullptr) continue;
    hr = AMovieSetupRegisterFilter2(templates[i].m_pAMovieSetup_Filter, pIFM2, bRegister);
    // Only the first error is kept. If the second of three filters fails, registration stops
    // there, while removal still tries the third; both return the second filter's error.
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    if (FAILED(hr) && bRegister) break;
  }
  pIFM2->Release();
  return first;
}

}  // namespace

namespace lumora::platform {

// Adds or removes the server keys and filter entries of count templates. The module path is looked
// up only when registering, so removal works without it. Registration stops at the first failure
// and writes the server keys before the filter entries that refer to those classes.
HRESULT RegisterModuleTemplates(const CFactoryTemplate* templates, int count, HMODULE module, BOOL bRegister) {
  if (templates == nullptr || count < 0) return E_INVALIDARG;
  HRESULT first = NOERROR;
  if (bRegister) {
    const std::string path = ModulePath(module);
    if (path.empty()) return E_FAIL;
    for (int i = 0; i < count && SUCCEEDED(first); ++i) first = RegisterServer(templates[i], path);
    if (SUCCEEDED(first)) first = RegisterFilters(templates, count, TRUE);
    return first;
  }
  // Filters first, then the server keys they name; everything is removed even after a failure.
  first = RegisterFilters(templates, count, FALSE);
  for (int i = 0; i < count; ++i) {
    const HRESULT hr = UnregisterServer(templates[i]);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

}  // namespace lumora::platform

STDAPI AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* const psetupdata, IFilterMapper2* pIFM2, BOOL bRegister) {
  // S_FALSE is a success code, so a missing set-up record does not count as a failure for callers
  // that test with FAILED.
  if (psetupdata == nullptr) return S_FALSE;
  if (pIFM2 == nullptr) return E_POINTER;
  if (bRegister) {
    REGFILTER2 rf2;
    // Version 1 selects the layout in which the pins are given by cPins and rgPins. The pin array
    // is borrowed from the set-up data, not copied here.
    rf2.dwVersion = 1;
    rf2.dwMerit = psetupdata->dwMerit;
    rf2.cPins = psetupdata->nPins;
    rf2.rgPins = psetupdata->lpPin;
    return pIFM2->RegisterFilter(*psetupdata->clsID, psetupdata->strName, nullptr, &CLSID_LegacyAmFilterCategory,
                                 nullptr, &rf2);
  }
  // The category and the null instance match those used for registering, so this addresses the
  // entry made there.
  return IgnoreMissing(pIFM2->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *psetupdata->clsID));
}

// The same job through the older IFilterMapper, which takes the filter, its pins and their media
// types in separate calls. Pins refer to the filter's id and types to the pin's name, so the order
// matters. A filter with two pins of three types each takes 1 + 2 + 6 = 9 calls; the first failure
// ends both loops.
STDAPI AMovieSetupRegisterFilter(const AMOVIESETUP_FILTER* const psetupdata, IFilterMapper* pIFM, BOOL bRegister) {
  if (psetupdata == nullptr) return S_FALSE;
  if (pIFM == nullptr) return E_POINTER;
  if (!bRegister) return IgnoreMissing(pIFM->UnregisterFilter(*psetupdata->clsID));
  HRESULT hr = pIFM->RegisterFilter(*psetupdata->clsID, psetupdata->strName, psetupdata->dwMerit);
  for (UINT p = 0; SUCCEEDED(hr) && p < psetupdata->nPins; ++p) {
    const AMOVIESETUP_PIN& pin = psetupdata->lpPin[p];
    // The mapper takes this id by value, so a null pointer in the set-up data has to become
    // GUID_NULL. The media type ids below are treated alike.
    hr = pIFM->RegisterPin(*psetupdata->clsID, pin.strName, pin.bRendered, pin.bOutput, pin.bZero, pin.bMany,
                           pin.clsConnectsToFilter != nullptr ? *pin.clsConnectsToFilter : GUID_NULL,
                           pin.strConnectsToPin);
    for (UINT m = 0; SUCCEEDED(hr) && m < pin.nMediaTypes; ++m) {
      const AMOVIESETUP_MEDIATYPE& type = pin.lpMediaType[m];
      hr = pIFM->RegisterPinType(*psetupdata->clsID, pin.strName,
                                 type.clsMajorType != nullptr ? *type.clsMajorType : GUID_NULL,
                                 type.clsMinorType != nullptr ? *type.clsMinorType : GUID_NULL);
    }
  }
  return hr;
}
