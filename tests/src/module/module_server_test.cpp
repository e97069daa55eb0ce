// The loadable module as a host meets it: loaded through LoadLibraryA, asked for class objects,
// registered into and removed from the platform registry.
#include <gtest/gtest.h>

#include <streams.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumora/class_ids.h"
#include "lumora/media_types.h"

namespace {

// GetProcAddress gives an untyped address, so these types must match the exports' parameters and
// calling convention.
typedef HRESULT(STDAPICALLTYPE* GetClassObjectFn)(REFCLSID, REFIID, void**);
typedef HRESULT(STDAPICALLTYPE* PlainFn)();

// Gives each test a registry file of its own, the loaded module and its four COM entry points as
// function pointers.
class ModuleServer : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_ = std::filesystem::temp_directory_path() /
                ("lumora_module_registry_" + std::to_string(getpid()) + ".hive");
    // The name depends only on the process id, so a file left by an earlier process could be found
    // here. It is removed, and the path set, before the module is loaded and can use the registry.
    std::filesystem::remove(registry_);
    lumora::platform::SetRegistryPathForTesting(registry_.string());
    CoInitialize(nullptr);
    module_ = LoadLibraryA(LUMORA_MODULE_PATH);
    ASSERT_NE(module_, nullptr) << GetLastError();
    getClassObject_ = Export<GetClassObjectFn>("DllGetClassObject");
    canUnloadNow_ = Export<PlainFn>("DllCanUnloadNow");
    register_ = Export<PlainFn>("DllRegisterServer");
    unregister_ = Export<PlainFn>("DllUnregisterServer");
    // Stops here if an export is missing, before a test could call a null pointer.
    ASSERT_TRUE(getClassObject_ && canUnloadNow_ && register_ && unregister_);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so the module may be null.
    if (module_) FreeLibrary(module_);
    CoUninitialize();
    std::filesystem::remove(registry_);
  }

  template <class Fn>
  Fn Export(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  // Returns an empty list when the CLSID key does not exist, so a missing key and an empty one
  // compare equal.
  std::vector<std::string> ClsidSubkeys() {
    std::vector<std::string> names;
    HKEY clsid = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid) != ERROR_SUCCESS) return names;
    char name[256];
    for (DWORD i = 0;; ++i) {
      // RegEnumKeyExA replaces size with the length of the name it found, so the full capacity is
      // set again for each call.
      DWORD size = sizeof name;
      if (RegEnumKeyExA(clsid, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.push_back(name);
    }
    RegCloseKey(clsid);
    return names;
  }

  // A null value name reads the key's default value. The two markers in angle brackets tell a
  // missing key from a missing value in a failed comparison.
  std::string ReadValue(const std::string& key, const char* value) {
    char data[1024] = {};
    DWORD size = sizeof data;
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
    LONG result = RegQueryValueExA(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? std::string(data) : "<no value>";
  }

  std::filesystem::path registry_;
  HMODULE module_ = nullptr;
  GetClassObjectFn getClassObject_ = nullptr;
  PlainFn canUnloadNow_ = nullptr;
  PlainFn register_ = nullptr;
  PlainFn unregister_ = nullptr;
};

}  // namespace

TEST_F(ModuleServer, ClassObjectsComeFromTheTable) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject_(CLSID_JpegDecoderQxko, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(canUnloadNow_(), S_FALSE);  // a class object is alive
  IUnknown* object = nullptr;
  const HRESULT created = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object));
  // Entries whose class is not built report E_NOTIMPL; built ones give an object.
  EXPECT_TRUE(created == E_NOTIMPL || created == S_OK) << std::hex << created;
  if (object) object->Release();
  // The lock is taken before the factory is released, so the next check shows that the lock alone
  // holds the module.
  factory->LockServer(TRUE);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_FALSE);  // the lock keeps the module
  // The first factory is gone, so a new one is fetched to undo the lock. This works because the
  // lock count belongs to the module, not to a single class object.
  ASSERT_EQ(getClassObject_(CLSID_JpegDecoderQxko, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(canUnloadNow_(), S_OK);

  const GUID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(getClassObject_(unknown, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ModuleServer, RegistrationWritesEveryClassAndUnregistrationLeavesNothing) {
  // Taken before registering, so the final comparison allows for keys that were already there.
  const std::vector<std::string> before = ClsidSubkeys();
  ASSERT_EQ(register_(), S_OK);

  char modulePath[MAX_PATH] = {};
  GetModuleFileNameA(module_, modulePath, MAX_PATH);
  int index = 0;
// LUMORA_CLASS_TABLE expands this once per class. It builds the key from the class id and checks
// the display name, the module path and the threading model; index counts the expansions, so a
// shortened table is noticed.
#define CHECK_REGISTERED(i, name, stem, kind)                                                    \
  {                                                                                              \
    OLECHAR wide[40];                                                                            \
    StringFromGUID2(CLSID_##stem, wide, 40);                                                     \
    std::string key = "CLSID\\";                                                                 \
    for (OLECHAR* c = wide; *c; ++c) key += static_cast<char>(*c);                               \
    EXPECT_EQ(ReadValue(key, nullptr), name) << i;                                               \
    EXPECT_EQ(ReadValue(key + "\\InprocServer32", nullptr), std::string(modulePath)) << i;      \
    EXPECT_EQ(ReadValue(key + "\\InprocServer32", "ThreadingModel"), "Both") << i;               \
    ++index;                                                                                     \
  }
  LUMORA_CLASS_TABLE(CHECK_REGISTERED)
#undef CHECK_REGISTERED
  EXPECT_EQ(index, 71);

  // The filters are found by media type and merit through the filter mapper.
  IFilterMapper2* mapper = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                             reinterpret_cast<void**>(&mapper)),
            S_OK);
  // Counts the filters of at least the given merit. With a type pair, types holds a major type and
  // a subtype and counts as one pair; null means any type. If inputNeeded is set, filters without
  // an input pin drop out, so those registered without pins cannot add to the JPEG count.
  auto countMatches = [&](DWORD merit, BOOL inputNeeded, GUID* types) {
    IEnumMoniker* found = nullptr;
    EXPECT_EQ(mapper->EnumMatchingFilters(&found, 0, FALSE, merit, inputNeeded, types ? 1 : 0, types, nullptr,
                                          nullptr, FALSE, FALSE, 0, nullptr, nullptr, nullptr),
              S_OK);
    int matches = 0;
    IMoniker* moniker = nullptr;
    // Next returns S_FALSE at the end, which stops the loop; each moniker is released as soon as
    // it is counted.
    while (found && found->Next(1, &moniker, nullptr) == S_OK) {
      ++matches;
      moniker->Release();
    }
    if (found) found->Release();
    return matches;
  };
  // The four filters registered at 0x600000, without pins.
  EXPECT_EQ(countMatches(0x600000, FALSE, nullptr), 4);
  // Inputs that take a JPEG picture: the JPEG decoder and playback (video, any subtype) and the
  // eight filters whose input takes any type.
  GUID jpegInput[2] = {MEDIATYPE_Video, MEDIASUBTYPE_JpegFrame};
  EXPECT_EQ(countMatches(0x200000, TRUE, jpegInput), 10);
  mapper->Release();

  ASSERT_EQ(unregister_(), S_OK);
  // The whole list is compared, so a key left behind fails, and so does an older key removed by
  // mistake.
  EXPECT_EQ(ClsidSubkeys(), before);
}
