// The pseudo-handles of the calling thread and process, and the objects behind them.
#pragma once

#include <kernel_object.h>
#include <windef.h>

#include <memory>

namespace lumora::platform {

inline HANDLE CurrentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
inline HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
inline bool IsPseudoHandle(HANDLE h) {
  return h == CurrentProcessPseudoHandle() || h == CurrentThreadPseudoHandle();
}

// The process as a waitable object: it is never signalled while anyone can wait on it.
class ProcessObject : public KernelObject {
 public:
  static const std::shared_ptr<ProcessObject>& Instance();
  void AddPollFds(std::vector<pollfd>&) override {}
  bool IsSignalledLocked(DWORD) override { return false; }
};

}  // namespace lumora::platform
