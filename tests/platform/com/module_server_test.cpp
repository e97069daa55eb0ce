// A module built on the class library as an in-process server: it registers itself through
// AMovieDllRegisterServer2 (server keys, and its filter through the filter mapper), is
// loaded by CoCreateInstance, serves its classes from g_Templates, stays while its objects
// live, is freed by CoFreeUnusedLibraries and unregisters without a trace.
#include <gtest/gtest.h>

#include <initguid.h>
#include <streams.h>

#include "support/scoped_registry.h"
#include "support/test_module_api.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace lumora::test {
namespace {

std::string ModulePath() {
  char* real = realpath(COM_TEST_MODULE_PATH, nullptr);
  std::string path = real != nullptr ? real : COM_TEST_MODULE_PATH;
  free(real);
  return path;
}

bool ModuleLoaded() { return GetModuleHandleA(ModulePath().c_str()) != nullptr; }

std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidText(clsid); }
std::string FilterInstanceKey(REFCLSID clsid) {
  return "CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + "\\Instance\\" + GuidText(clsid);
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class ModuleServerTest : public ScopedRegistryTest {
 protected:
  // Loads the module, calls one of its registration exports and frees it again.
  HRESULT CallRegistrationExport(const char* name) {
    HMODULE module = LoadLibraryA(ModulePath().c_str());
    if (module == nullptr) return E_FAIL;
    auto entry = Export<HRESULT (*)()>(module, name);
    const HRESULT hr = entry != nullptr ? entry() : E_NOINTERFACE;
    FreeLibrary(module);
    return hr;
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    ScopedRegistryTest::TearDown();
  }
};

TEST_F(ModuleServerTest, ExportsOnlyTheServerEntryPoints) {
  void* handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) handle = dlopen(ModulePath().c_str(), RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(nullptr, handle);
  for (const char* name : {"DllMain", "DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer"}) {
    EXPECT_NE(nullptr, dlsym(handle, name)) << name;
  }
  for (const char* name : {"g_Templates", "g_cTemplates", "g_hInst", "DllEntryPoint", "AMovieDllRegisterServer2"}) {
    EXPECT_EQ(nullptr, dlsym(handle, name)) << name;
  }
  dlclose(handle);
}

TEST_F(ModuleServerTest, RegistrationWritesTheServerKeysOfEveryTemplate) {
  ASSERT_EQ(S_OK, CallRegistrationExport("DllRegisterServer"));
  EXPECT_EQ("Lumora Test Counter", ReadClassesRootString(ClassKey(CLSID_ComTestCounter)));
  EXPECT_EQ("Lumora Test Filter", ReadClassesRootString(ClassKey(CLSID_ComTestFilter)));
  for (const GUID* clsid : {&CLSID_ComTestCounter, &CLSID_ComTestFilter}) {
    EXPECT_EQ(ModulePath(), ReadClassesRootString(ClassKey(*clsid) + "\\InprocServer32"));
    EXPECT_EQ("Both", ReadClassesRootString(ClassKey(*clsid) + "\\InprocServer32", "ThreadingModel"));
  }
}

TEST_F(ModuleServerTest, RegistrationRegistersTheFilterThroughTheMapper) {
  ASSERT_EQ(S_OK, CallRegistrationExport("DllRegisterServer"));
  EXPECT_TRUE(ClassesRootKeyExists(FilterInstanceKey(CLSID_ComTestFilter)));
  EXPECT_EQ("Lumora Test Filter", ReadClassesRootString(FilterInstanceKey(CLSID_ComTestFilter), "FriendlyName"));
  // Only templates with set-up data are filters.
  EXPECT_FALSE(ClassesRootKeyExists(FilterInstanceKey(CLSID_ComTestCounter)));
}

TEST_F(ModuleServerTest, UnregistrationLeavesNoKey) {
  ASSERT_EQ(S_OK, CallRegistrationExport("DllRegisterServer"));
  ASSERT_EQ(S_OK, CallRegistrationExport("DllUnregisterServer"));
  EXPECT_FALSE(ClassesRootKeyExists(ClassKey(CLSID_ComTestCounter)));
  EXPECT_FALSE(ClassesRootKeyExists(ClassKey(CLSID_ComTestFilter)));
  EXPECT_FALSE(ClassesRootKeyExists(FilterInstanceKey(CLSID_ComTestFilter)));
  void* object = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            CoCreateInstance(CLSID_ComTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object));
  // Unregistering twice finds nothing to remove and still succeeds.
  EXPECT_EQ(S_OK, CallRegistrationExport("DllUnregisterServer"));
}

TEST_F(ModuleServerTest, CoCreateInstanceLoadsTheModuleAndServesItsClass) {
  ASSERT_EQ(S_OK, CallRegistrationExport("DllRegisterServer"));
  ASSERT_FALSE(ModuleLoaded());
  ITestCounter* counter = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ComTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                                   reinterpret_cast<void**>(&counter)));
  EXPECT_TRUE(ModuleLoaded());
  EXPECT_EQ(1, counter->Increment());
  EXPECT_EQ(2, counter->Increment());
  EXPECT_EQ(1, counter->InitCalls());  // the template's init routine ran at attach
  EXPECT_TRUE(counter->HasInstance());

  IBaseFilter* filter = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ComTestFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&filter)));
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(S_OK, filter->GetClassID(&clsid));
  EXPECT_EQ(CLSID_ComTestFilter, clsid);
  filter->Release();
  counter->Release();
}

TEST_F(ModuleServerTest, TheModuleStaysWhileItsObjectsLiveAndGoesWhenUnused) {
  ASSERT_EQ(S_OK, CallRegistrationExport("DllRegisterServer"));
  ITestCounter* counter = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ComTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                                   reinterpret_cast<void**>(&counter)));
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ModuleLoaded());
  EXPECT_EQ(1, counter->Increment());
  counter->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ModuleLoaded());
}

TEST_F(ModuleServerTest, AClassObjectKeepsTheModuleAndMakesObjects) {
  ASSERT_EQ(S_OK, CallRegistrationExport("DllRegisterServer"));
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, CoGetClassObject(CLSID_ComTestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ModuleLoaded());
  ITestCounter* counter = nullptr;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_ITestCounter, reinterpret_cast<void**>(&counter)));
  counter->Release();
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ModuleLoaded());
}

TEST_F(ModuleServerTest, TheModuleRefusesClassesItDoesNotServe) {
  HMODULE module = LoadLibraryA(ModulePath().c_str());
  ASSERT_NE(nullptr, module);
  auto getClassObject = Export<LPFNGETCLASSOBJECT>(module, "DllGetClassObject");
  ASSERT_NE(nullptr, getClassObject);
  void* object = nullptr;
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(CLSID_FilterGraph, IID_IClassFactory, &object));
  EXPECT_EQ(E_NOINTERFACE, getClassObject(CLSID_ComTestCounter, IID_ITestCounter, &object));
  auto canUnload = Export<LPFNCANUNLOADNOW>(module, "DllCanUnloadNow");
  ASSERT_NE(nullptr, canUnload);
  EXPECT_EQ(S_OK, canUnload());
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, getClassObject(CLSID_ComTestCounter, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
  EXPECT_EQ(S_FALSE, canUnload());
  factory->LockServer(TRUE);
  factory->Release();
  EXPECT_EQ(S_FALSE, canUnload());
  factory = nullptr;
  ASSERT_EQ(S_OK, getClassObject(CLSID_ComTestCounter, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(S_OK, canUnload());
  FreeLibrary(module);
}

}  // namespace
}  // namespace lumora::test
