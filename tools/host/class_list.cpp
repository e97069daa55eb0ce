#include "class_list.h"

#include <dshow.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <initguid.h>  // this file defines the class identifiers for the host

#include "lumora/class_ids.h"
#include "module_handle.h"

namespace {

std::string GuidText(REFGUID guid) {
  OLECHAR wide[40] = {};
  StringFromGUID2(guid, wide, 40);
  std::string text;
  for (const OLECHAR* c = wide; *c; ++c) text += static_cast<char>(*c);
  return text;
}

// The module path given with --module, else the default.
std::string ModulePathArgument(int argc, char** argv) {
  for (int i = 2; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--module") == 0) return argv[i + 1];
  return std::string();
}

// The registered merit of every filter the mapper knows, found as the highest of the standard
// merit levels at which a search still returns the filter.
std::map<std::string, DWORD> RegisteredMerits() {
  std::map<std::string, DWORD> merits;
  IFilterMapper2* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper))))
    return merits;
  for (DWORD level : {0x200000u, 0x400000u, 0x600000u, 0x800000u}) {
    IEnumMoniker* found = nullptr;
    if (mapper->EnumMatchingFilters(&found, 0, FALSE, level, FALSE, 0, nullptr, nullptr, nullptr, FALSE, FALSE, 0,
                                    nullptr, nullptr, nullptr) != S_OK)
      continue;
    IMoniker* moniker = nullptr;
    while (found->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(bag->Read(u"CLSID", &value, nullptr)) && value.vt == VT_BSTR) {
          std::string clsid;
          for (const OLECHAR* c = value.bstrVal; *c; ++c) clsid += static_cast<char>(*c);
          merits[clsid] = level;
        }
        VariantClear(&value);
        bag->Release();
      }
      moniker->Release();
    }
    found->Release();
  }
  mapper->Release();
  return merits;
}

const char* BuiltText(HRESULT created) {
  if (created == S_OK) return "built";
  if (created == E_NOTIMPL) return "not built";
  return "error";
}

}  // namespace

int RunList(int argc, char** argv) {
  ModuleHandle module(ModulePathArgument(argc, argv));
  if (!module.Loaded()) {
    std::fprintf(stderr, "cannot load %s\n", module.Path().c_str());
    return 1;
  }
  const std::map<std::string, DWORD> merits = RegisteredMerits();
  std::printf("%-3s %-40s %-38s %-6s %-9s %s\n", "#", "name", "class identifier", "kind", "merit", "state");
#define PRINT_CLASS(index, name, stem, kind)                                                        \
  {                                                                                                 \
    const std::string clsid = GuidText(CLSID_##stem);                                               \
    const auto merit = merits.find(clsid);                                                          \
    char meritText[16] = "-";                                                                       \
    if (merit != merits.end()) std::snprintf(meritText, sizeof meritText, "0x%06x", merit->second); \
    std::printf("%-3d %-40s %-38s %-6s %-9s %s\n", index, name, clsid.c_str(), #kind, meritText,    \
                BuiltText(module.TryCreate(CLSID_##stem)));                                         \
  }
  LUMORA_CLASS_TABLE(PRINT_CLASS)
#undef PRINT_CLASS
  return 0;
}

int RunRegister(int argc, char** argv) {
  ModuleHandle module(ModulePathArgument(argc, argv));
  const HRESULT hr = module.Loaded() ? module.Register() : E_FAIL;
  std::printf("register %s: 0x%08x\n", module.Path().c_str(), static_cast<unsigned>(hr));
  return SUCCEEDED(hr) ? 0 : 1;
}

int RunUnregister(int argc, char** argv) {
  ModuleHandle module(ModulePathArgument(argc, argv));
  const HRESULT hr = module.Loaded() ? module.Unregister() : E_FAIL;
  std::printf("unregister %s: 0x%08x\n", module.Path().c_str(), static_cast<unsigned>(hr));
  return SUCCEEDED(hr) ? 0 : 1;
}
