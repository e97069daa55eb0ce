// A minimal owning pointer for COM objects in tests: one reference, released at scope end.
#pragma once

#include <unknwn.h>

#include <utility>

namespace lumora::test {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes a new object (reference count 0, as class-library objects start) and adds the
  // reference this pointer owns.
  static ComPtr Adopt(T* p) {
    ComPtr ptr;
    ptr.p_ = p;
    if (p != nullptr) p->AddRef();
    return ptr;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    Reset();
    p_ = std::exchange(other.p_, nullptr);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  // For out parameters that hand over a reference.
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace lumora::test
