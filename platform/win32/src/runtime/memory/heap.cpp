// Heaps over malloc. Each heap knows its blocks, so that HeapSize is exact, HeapDestroy frees
// what is left and a pointer from elsewhere is refused instead of corrupting memory.
#include <errhandlingapi.h>
#include <heapapi.h>
#include <winerror.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

class Heap {
 public:
  explicit Heap(SIZE_T maximum) : maximum_(maximum) {}
  ~Heap() {
    for (auto& block : blocks_) std::free(block.first);
  }
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  void* Allocate(SIZE_T bytes, bool zero) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Fits(0, bytes)) return nullptr;
    // A zero-byte block is still a distinct block, as on Windows.
    void* block = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (block == nullptr) return nullptr;
    blocks_[block] = bytes;
    used_ += bytes;
    return block;
  }

  // False when `block` is not one of this heap's.
  bool Free(void* block) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = blocks_.find(block);
    if (found == blocks_.end()) return false;
    used_ -= found->second;
    blocks_.erase(found);
    std::free(block);
    return true;
  }

  bool Size(const void* block, SIZE_T& size) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = blocks_.find(const_cast<void*>(block));
    if (found == blocks_.end()) return false;
    size = found->second;
    return true;
  }

  // Null with the last error set on failure; the old block then stays valid.
  void* Reallocate(void* block, SIZE_T bytes, DWORD flags) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = blocks_.find(block);
    if (found == blocks_.end()) return FailWith(ERROR_INVALID_PARAMETER);
    const SIZE_T old_size = found->second;
    if ((flags & HEAP_REALLOC_IN_PLACE_ONLY) && bytes > old_size) return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    if (!Fits(old_size, bytes)) return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    void* moved = (flags & HEAP_REALLOC_IN_PLACE_ONLY) ? block : std::realloc(block, bytes ? bytes : 1);
    if (moved == nullptr) return FailWith(ERROR_NOT_ENOUGH_MEMORY);
    if ((flags & HEAP_ZERO_MEMORY) && bytes > old_size) {
      std::memset(static_cast<char*>(moved) + old_size, 0, bytes - old_size);
    }
    blocks_.erase(found);
    blocks_[moved] = bytes;
    used_ = used_ - old_size + bytes;
    return moved;
  }

 private:
  // A heap made with a maximum size does not grow past it.
  bool Fits(SIZE_T released, SIZE_T bytes) const {
    return maximum_ == 0 || (bytes <= maximum_ && used_ - released <= maximum_ - bytes);
  }

  static void* FailWith(DWORD error) {
    SetLastError(error);
    return nullptr;
  }

  std::mutex lock_;
  std::unordered_map<void*, SIZE_T> blocks_;
  SIZE_T maximum_;
  SIZE_T used_ = 0;
};

struct HeapTable {
  std::mutex lock;
  std::unordered_map<HANDLE, std::shared_ptr<Heap>> heaps;
  HANDLE process_heap = nullptr;
};

// Never destroyed: blocks of the process heap may be freed by static destructors at exit.
HeapTable& Heaps() {
  static HeapTable* table = [] {
    auto* created = new HeapTable;
    auto process = std::make_shared<Heap>(0);
    created->process_heap = process.get();
    created->heaps[created->process_heap] = process;
    return created;
  }();
  return *table;
}

std::shared_ptr<Heap> FindHeap(HANDLE handle) {
  HeapTable& table = Heaps();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.heaps.find(handle);
  if (found == table.heaps.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second;
}

}  // namespace

extern "C" HANDLE WINAPI GetProcessHeap(void) { return Heaps().process_heap; }

extern "C" HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize) {
  auto heap = std::make_shared<Heap>(dwMaximumSize);
  HANDLE handle = heap.get();
  HeapTable& table = Heaps();
  std::lock_guard<std::mutex> guard(table.lock);
  table.heaps[handle] = std::move(heap);
  return handle;
}

extern "C" BOOL WINAPI HeapDestroy(HANDLE hHeap) {
  std::shared_ptr<Heap> heap;
  HeapTable& table = Heaps();
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.heaps.find(hHeap);
    if (found == table.heaps.end() || hHeap == table.process_heap) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    heap = std::move(found->second);
    table.heaps.erase(found);
  }
  return TRUE;  // the last user of `heap` frees its blocks
}

extern "C" LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  std::shared_ptr<Heap> heap = FindHeap(hHeap);
  if (!heap) return nullptr;
  void* block = heap->Allocate(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
  if (block == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

extern "C" LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  std::shared_ptr<Heap> heap = FindHeap(hHeap);
  return heap ? heap->Reallocate(lpMem, dwBytes, dwFlags) : nullptr;
}

extern "C" BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem) {
  std::shared_ptr<Heap> heap = FindHeap(hHeap);
  if (!heap) return FALSE;
  if (lpMem == nullptr) return TRUE;
  if (!heap->Free(lpMem)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

extern "C" SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem) {
  std::shared_ptr<Heap> heap = FindHeap(hHeap);
  SIZE_T size = 0;
  if (!heap) return static_cast<SIZE_T>(-1);
  if (!heap->Size(lpMem, size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return size;
}
