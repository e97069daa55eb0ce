// CoCreateInstance and CoGetClassObject without a module: platform classes, unregistered
// classes, registered servers that cannot be loaded, and the argument checks.
#include <gtest/gtest.h>

#include <initguid.h>
#include <com_internal.h>
#include <objbase.h>

#include "support/scoped_registry.h"

namespace lumora::test {
namespace {

DEFINE_GUID(CLSID_Nowhere, 0x0d6c6e62, 0x1b83, 0x4a50, 0xb1, 0x2c, 0x7e, 0x9a, 0x5e, 0x44, 0x02, 0x01);
DEFINE_GUID(CLSID_Served, 0x0d6c6e62, 0x1b83, 0x4a50, 0xb1, 0x2c, 0x7e, 0x9a, 0x5e, 0x44, 0x02, 0x02);
DEFINE_GUID(CLSID_Missing, 0x0d6c6e62, 0x1b83, 0x4a50, 0xb1, 0x2c, 0x7e, 0x9a, 0x5e, 0x44, 0x02, 0x03);

// A plain COM object the platform class below creates.
class Plain : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  static int created;

 private:
  virtual ~Plain() = default;
  ULONG refs_ = 0;
};
int Plain::created = 0;

HRESULT CreatePlain(IUnknown* outer, REFIID riid, void** ppv) {
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  ++Plain::created;
  Plain* object = new Plain();
  object->AddRef();
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

class ClassObjectsTest : public ScopedRegistryTest {};

TEST_F(ClassObjectsTest, AnUnknownClassIsNotRegistered) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_Nowhere, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(E_POINTER, CoCreateInstance(CLSID_Nowhere, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr));
}

TEST_F(ClassObjectsTest, PlatformClassesNeedNoRegistryKey) {
  lumora::platform::RegisterPlatformClass(CLSID_Served, &CreatePlain);
  const int before = Plain::created;
  IUnknown* object = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Served, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)));
  EXPECT_EQ(before + 1, Plain::created);
  EXPECT_EQ(0u, object->Release());

  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, CoGetClassObject(CLSID_Served, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
  EXPECT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)));
  object->Release();
  void* wrong = nullptr;
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &wrong));
  factory->Release();
  lumora::platform::RegisterPlatformClass(CLSID_Served, nullptr);
}

TEST_F(ClassObjectsTest, OnlyInProcessContextsAreServed) {
  lumora::platform::RegisterPlatformClass(CLSID_Served, &CreatePlain);
  void* object = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_Served, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object));
  lumora::platform::RegisterPlatformClass(CLSID_Served, nullptr);
}

TEST_F(ClassObjectsTest, ARegisteredServerThatCannotBeLoadedFails) {
  HKEY key = nullptr;
  const std::string path = "CLSID\\" + GuidText(CLSID_Missing) + "\\InprocServer32";
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                           nullptr));
  const char module[] = "/nonexistent/NoSuchModule.so";
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(module), sizeof(module)));
  RegCloseKey(key);
  void* object = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_Missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
  EXPECT_TRUE(hr == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) || hr == CO_E_DLLNOTFOUND) << std::hex << hr;
  EXPECT_EQ(nullptr, object);
}

TEST_F(ClassObjectsTest, AKeyWithoutAServerPathIsNotARegistration) {
  HKEY key = nullptr;
  const std::string path = "CLSID\\" + GuidText(CLSID_Missing) + "\\InprocServer32";
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                           nullptr));
  RegCloseKey(key);
  void* object = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_Missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object));
}

}  // namespace
}  // namespace lumora::test
