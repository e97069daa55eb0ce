// What the host's graphs share: letting go of an interface, and waiting for the last samples
// of a run to reach the sink.
#pragma once

#include <functional>

template <class T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Waits until `arrived` (a count of samples) has not changed for `quietMs`, at most `limitMs`.
void WaitWhileArriving(const std::function<int()>& arrived, int quietMs, int limitMs);
