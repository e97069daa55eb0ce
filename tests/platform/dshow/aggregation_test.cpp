// CUnknown aggregation: an inner object made with an outer unknown forwards its IUnknown
// methods to the outer one, while its non-delegating unknown controls its own lifetime.
#include <gtest/gtest.h>

#include <initguid.h>
#include <streams.h>
#include <com_internal.h>

namespace lumora::test {
namespace {

// Because initguid.h is included first, these lines define the GUIDs rather than just declare
// them. They differ in the last byte.
DEFINE_GUID(IID_ITestValue, 0x1f7a6b20, 0x93c4, 0x4d1b, 0xa2, 0x7e, 0x58, 0x0d, 0x44, 0x1c, 0x90, 0x11);
DEFINE_GUID(IID_ITestOuter, 0x1f7a6b20, 0x93c4, 0x4d1b, 0xa2, 0x7e, 0x58, 0x0d, 0x44, 0x1c, 0x90, 0x12);
DEFINE_GUID(CLSID_TestInner, 0x1f7a6b20, 0x93c4, 0x4d1b, 0xa2, 0x7e, 0x58, 0x0d, 0x44, 0x1c, 0x90, 0x13);

struct ITestValue : public IUnknown {
  STDMETHOD_(int, Value)() = 0;
};

// Counts the Inner objects alive. Tests share it and expect 0 at their end, so an object leaked by
// one test also fails the later ones.
std::atomic<int> g_innerAlive{0};

// DECLARE_IUNKNOWN makes the ordinary IUnknown methods forward to the owner, which is the outer
// object if one was given and otherwise the object's own non-delegating methods. Just the
// non-delegating side touches m_cRef. A new object starts at a count of 0, so its creator must
// take a first reference.
class Inner : public CUnknown, public ITestValue {
 public:
  Inner(LPUNKNOWN outer) : CUnknown(NAME("Inner"), outer) { ++g_innerAlive; }
  ~Inner() { --g_innerAlive; }
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT*) { return new Inner(outer); }

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    // GetInterface adds its reference through the interface pointer, so in an aggregate it is
    // counted on the outer object.
    if (riid == IID_ITestValue) return GetInterface(static_cast<ITestValue*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }
  STDMETHODIMP_(int) Value() override { return 42; }
  LONG Refs() const { return m_cRef; }
};

// The outer object: answers its own interface and hands ITestValue to the inner object.
class Outer : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITestOuter) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    // This must be the inner object's non-delegating unknown. A delegating pointer would send the
    // query straight back here and recurse without end.
    if (inner != nullptr) return inner->QueryInterface(riid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }

  ULONG refs = 1;
  IUnknown* inner = nullptr;  // the inner object's non-delegating unknown
};

// The inner count stays at 1, the reference held in outer.inner, while the outer count goes from 1
// to 2 with the ITestValue pointer and back to 1 when it is released. Releasing outer.inner last
// drops the inner count to 0 and destroys the object.
TEST(AggregationTest, InnerInterfacesCountOnTheOuterObject) {
  Outer outer;
  Inner* object = new Inner(&outer);
  object->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&outer.inner));
  EXPECT_EQ(1, object->Refs());

  ITestValue* value = nullptr;
  ASSERT_EQ(S_OK, outer.QueryInterface(IID_ITestValue, reinterpret_cast<void**>(&value)));
  EXPECT_EQ(42, value->Value());
  EXPECT_EQ(2u, outer.refs);
  EXPECT_EQ(1, object->Refs());

  // Asked through the inner interface, IUnknown is the outer object's.
  IUnknown* identity = nullptr;
  ASSERT_EQ(S_OK, value->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
  EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
  identity->Release();
  // IsEqualObject compares the IUnknown pointers of both arguments, so an inner interface and the
  // outer object count as one. It leaves the reference counts as they were.
  EXPECT_TRUE(IsEqualObject(value, &outer));
  value->Release();
  EXPECT_EQ(1u, outer.refs);

  outer.inner->Release();
  EXPECT_EQ(0, g_innerAlive.load());
}

// With no owner the same interface methods count on the object itself: 1 after the query, 2 after
// AddRef, then 1 and 0 as the two releases return, the second destroying it.
TEST(AggregationTest, WithoutAnOuterObjectTheObjectOwnsItself) {
  Inner* object = new Inner(nullptr);
  ITestValue* value = nullptr;
  ASSERT_EQ(S_OK, object->NonDelegatingQueryInterface(IID_ITestValue, reinterpret_cast<void**>(&value)));
  EXPECT_EQ(1, object->Refs());
  value->AddRef();
  EXPECT_EQ(2, object->Refs());
  EXPECT_EQ(1u, value->Release());
  EXPECT_EQ(0u, value->Release());
  EXPECT_EQ(0, g_innerAlive.load());
}

TEST(AggregationTest, UnknownInterfacesAreRefused) {
  Inner* object = new Inner(nullptr);
  // Lifts the new object's count from 0 to 1, so that the release at the end destroys it.
  object->NonDelegatingAddRef();
  // Starting from a non-null value shows that a refused query clears the result pointer.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, object->NonDelegatingQueryInterface(IID_ITestOuter, &p));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(E_POINTER, object->NonDelegatingQueryInterface(IID_ITestValue, nullptr));
  object->NonDelegatingRelease();
}

// Adapts Inner::CreateInstance to the creation function that RegisterPlatformClass takes.
HRESULT CreateInner(IUnknown* outer, REFIID riid, void** ppv) {
  return lumora::platform::CreateClassLibraryObject(&Inner::CreateInstance, outer, riid, ppv);
}

// An aggregating caller must ask for IUnknown, since that is how it obtains the non-delegating
// unknown. Asking for ITestValue with an outer object is therefore refused, and the same request
// for IUnknown succeeds.
TEST(AggregationTest, CoCreateInstanceAggregatesAPlatformClass) {
  lumora::platform::RegisterPlatformClass(CLSID_TestInner, &CreateInner);
  Outer outer;
  EXPECT_EQ(CLASS_E_NOAGGREGATION,
            CoCreateInstance(CLSID_TestInner, &outer, CLSCTX_INPROC_SERVER, IID_ITestValue,
                             reinterpret_cast<void**>(&outer.inner)));
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_TestInner, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&outer.inner)));
  ITestValue* value = nullptr;
  ASSERT_EQ(S_OK, outer.QueryInterface(IID_ITestValue, reinterpret_cast<void**>(&value)));
  EXPECT_EQ(42, value->Value());
  value->Release();
  EXPECT_EQ(1u, outer.refs);
  outer.inner->Release();
  EXPECT_EQ(0, g_innerAlive.load());
  // Registering a null function withdraws the class. The table outlives the test, so the entry has
  // to be removed here, and the next call confirms that the class is unknown again.
  lumora::platform::RegisterPlatformClass(CLSID_TestInner, nullptr);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_INPROC_SERVER, IID_ITestValue,
                                                  reinterpret_cast<void**>(&value)));
}

// The clock and the allocator are created although this test registers no class beforehand.
TEST(AggregationTest, PlatformClassesAreServedWithoutTheRegistry) {
  const GUID classes[] = {CLSID_SystemClock, CLSID_MemoryAllocator};
  for (const GUID& clsid : classes) {
    IUnknown* object = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&object)));
    object->Release();
  }
}

}  // namespace
}  // namespace lumora::test
