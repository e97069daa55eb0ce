#include "handle_maps.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace lumora::mfc {
namespace {

struct PermanentMap {
  std::mutex lock;
  std::unordered_map<const void*, CObject*> wrappers;
};

PermanentMap& Permanent() {
  static auto* map = new PermanentMap();
  return *map;
}

CGdiObject* NewWrapperFor(HGDIOBJ handle) {
  switch (::GetObjectType(handle)) {
    case OBJ_FONT: return new CFont();
    case OBJ_BITMAP: return new CBitmap();
    case OBJ_BRUSH: return new CBrush();
    case OBJ_PEN: return new CPen();
    default: return new CGdiObject();
  }
}

// The wrapper's handle is set directly (not through Attach), so it never enters the
// permanent map, and cleared before the wrapper is freed, so it deletes nothing.
class TemporaryMaps {
 public:
  ~TemporaryMaps() {
    for (auto& entry : objects_) entry.second.wrapper->m_hObject = nullptr;
    for (auto& entry : dcs_) entry.second->m_hDC = entry.second->m_hAttribDC = nullptr;
  }

  CGdiObject* Object(HGDIOBJ handle) {
    DWORD type = ::GetObjectType(handle);
    auto it = objects_.find(handle);
    if (it != objects_.end() && it->second.type == type) return it->second.wrapper.get();
    DropStale();
    Entry entry{type, std::unique_ptr<CGdiObject>(NewWrapperFor(handle))};
    entry.wrapper->m_hObject = handle;
    CGdiObject* result = entry.wrapper.get();
    objects_[handle] = std::move(entry);
    return result;
  }

  CDC* DC(HDC handle) {
    auto it = dcs_.find(handle);
    if (it != dcs_.end()) return it->second.get();
    DropStale();
    auto wrapper = std::make_unique<CDC>();
    wrapper->m_hDC = wrapper->m_hAttribDC = handle;
    CDC* result = wrapper.get();
    dcs_[handle] = std::move(wrapper);
    return result;
  }

 private:
  // Handles that no longer name an object, or now name one of another kind, lose their wrapper.
  void DropStale() {
    for (auto it = objects_.begin(); it != objects_.end();) {
      if (::GetObjectType(it->first) == it->second.type) {
        ++it;
        continue;
      }
      it->second.wrapper->m_hObject = nullptr;
      it = objects_.erase(it);
    }
    for (auto it = dcs_.begin(); it != dcs_.end();) {
      if (::GetObjectType(it->first) != 0) {
        ++it;
        continue;
      }
      it->second->m_hDC = it->second->m_hAttribDC = nullptr;
      it = dcs_.erase(it);
    }
  }

  struct Entry {
    DWORD type;
    std::unique_ptr<CGdiObject> wrapper;
  };

  std::unordered_map<HGDIOBJ, Entry> objects_;
  std::unordered_map<HDC, std::unique_ptr<CDC>> dcs_;
};

TemporaryMaps& Temporaries() {
  thread_local TemporaryMaps maps;
  return maps;
}

}  // namespace

void AddPermanent(const void* handle, CObject* wrapper) {
  std::lock_guard<std::mutex> guard(Permanent().lock);
  Permanent().wrappers[handle] = wrapper;
}

void RemovePermanent(const void* handle, const CObject* wrapper) {
  std::lock_guard<std::mutex> guard(Permanent().lock);
  auto it = Permanent().wrappers.find(handle);
  if (it != Permanent().wrappers.end() && it->second == wrapper) Permanent().wrappers.erase(it);
}

CObject* FindPermanent(const void* handle) {
  std::lock_guard<std::mutex> guard(Permanent().lock);
  auto it = Permanent().wrappers.find(handle);
  return it == Permanent().wrappers.end() ? nullptr : it->second;
}

CGdiObject* TemporaryGdiObject(HGDIOBJ handle) { return Temporaries().Object(handle); }

CDC* TemporaryDC(HDC handle) { return Temporaries().DC(handle); }

}  // namespace lumora::mfc
