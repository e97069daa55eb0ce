// What the host's graphs share: a filter made by a loaded module's class factory, letting go of
// an interface, and waiting for the last samples of a run to reach the sink.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <functional>

// The object of `clsid` made by `module`'s class factory, asked for `iid` (nullptr when the
// module has no factory for it or the object lacks the interface).
void* CreateFromModuleUntyped(HMODULE module, REFCLSID clsid, REFIID iid);
template <class T>
T* CreateFromModule(HMODULE module, REFCLSID clsid, REFIID iid) {
  return static_cast<T*>(CreateFromModuleUntyped(module, clsid, iid));
}

template <class T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Waits until `arrived` (a count of samples) has not changed for `quietMs`, at most `limitMs`.
void WaitWhileArriving(const std::function<int()>& arrived, int quietMs, int limitMs);
