// The test module: a counter object (CUnknown) and a filter with set-up data (CBaseFilter),
// served through the class library's DllGetClassObject from g_Templates.
#include <initguid.h>

#include <streams.h>

#include "test_module_api.h"

#define MODULE_EXPORT __attribute__((visibility("default")))

namespace {

LONG g_initCalls = 0;

void CALLBACK CounterInit(BOOL bLoading, const CLSID*) { g_initCalls += bLoading ? 1 : -1; }

class CTestCounter : public CUnknown, public ITestCounter {
 public:
  explicit CTestCounter(LPUNKNOWN outer) : CUnknown(NAME("Test counter"), outer) {}
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT*) { return new CTestCounter(outer); }

  DECLARE_IUNKNOWN
  STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_ITestCounter) return GetInterface(static_cast<ITestCounter*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
  }
  STDMETHODIMP_(LONG) Increment() override { return ++count_; }
  STDMETHODIMP_(LONG) InitCalls() override { return g_initCalls; }
  STDMETHODIMP_(BOOL) HasInstance() override { return g_hInst != NULL; }

 private:
  LONG count_ = 0;
};

class CTestFilter : public CBaseFilter {
 public:
  explicit CTestFilter(LPUNKNOWN outer) : CBaseFilter(NAME("Test filter"), outer, &lock_, CLSID_ComTestFilter) {}
  static CUnknown* CALLBACK CreateInstance(LPUNKNOWN outer, HRESULT*) { return new CTestFilter(outer); }
  int GetPinCount() override { return 0; }
  CBasePin* GetPin(int) override { return NULL; }

 private:
  CCritSec lock_;
};

const AMOVIESETUP_MEDIATYPE kPinTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24}};
const AMOVIESETUP_PIN kPins[] = {{u"Input", TRUE, FALSE, FALSE, FALSE, &CLSID_NULL, NULL, 1, kPinTypes}};
const AMOVIESETUP_FILTER kFilterSetup = {&CLSID_ComTestFilter, kTestFilterName, MERIT_DO_NOT_USE, 1, kPins};

}  // namespace

CFactoryTemplate g_Templates[] = {
    {kTestCounterName, &CLSID_ComTestCounter, CTestCounter::CreateInstance, CounterInit, NULL},
    {kTestFilterName, &CLSID_ComTestFilter, CTestFilter::CreateInstance, NULL, &kFilterSetup},
};
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);

extern "C" MODULE_EXPORT BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  return DllEntryPoint(hInstance, dwReason, lpReserved);
}

STDAPI MODULE_EXPORT DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
STDAPI MODULE_EXPORT DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
