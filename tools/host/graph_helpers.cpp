#include "graph_helpers.h"

#include <chrono>
#include <thread>

namespace {
typedef HRESULT(STDAPICALLTYPE* GetClassObjectEntry)(REFCLSID, REFIID, void**);
}  // namespace

void* CreateFromModuleUntyped(HMODULE module, REFCLSID clsid, REFIID iid) {
  auto entry = reinterpret_cast<GetClassObjectEntry>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  if (entry == nullptr) return nullptr;
  IClassFactory* factory = nullptr;
  if (FAILED(entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) return nullptr;
  void* object = nullptr;
  factory->CreateInstance(nullptr, iid, &object);
  factory->Release();
  return object;
}

void WaitWhileArriving(const std::function<int()>& arrived, int quietMs, int limitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  int seen = arrived();
  auto quietSince = Clock::now();
  while (Clock::now() - quietSince < std::chrono::milliseconds(quietMs) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int now = arrived();
    if (now != seen) {
      seen = now;
      quietSince = Clock::now();
    }
  }
}
