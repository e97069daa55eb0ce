// An owning interface pointer for the graph's own bookkeeping (snapshots of filters and pins
// taken under a lock and used after it): AddRef on copy, Release on destruction.
#pragma once

#include <unknwn.h>

#include <utility>

namespace lumora::dshow {

template <class T>
class ComRef {
 public:
  ComRef() = default;
  // Takes a new reference on `p`.
  explicit ComRef(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComRef(const ComRef& other) : ComRef(other.p_) {}
  ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }

  // Adopts a reference the caller already owns (an out parameter filled by a COM call).
  static ComRef Adopt(T* p) {
    ComRef r;
    r.p_ = p;
    return r;
  }

  // For out parameters: releases what is held and hands out the slot.
  T** Out() {
    *this = ComRef();
    return &p_;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Hands the reference to the caller (an out parameter of ours).
  T* Detach() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

// QueryInterface into a ComRef; empty when the object does not have the interface.
template <class T>
ComRef<T> QueryAs(IUnknown* object, REFIID iid) {
  ComRef<T> result;
  if (object != nullptr) object->QueryInterface(iid, reinterpret_cast<void**>(result.Out()));
  return result;
}

}  // namespace lumora::dshow
