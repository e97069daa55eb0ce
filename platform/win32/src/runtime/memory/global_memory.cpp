// GlobalAlloc/LocalAlloc blocks (one table: the two APIs are the same on Win32). A moveable
// block gets a handle of its own that GlobalLock turns into the address; blocks never move
// while locked because they never move at all.
#include <errhandlingapi.h>
#include <heapapi.h>
#include <winerror.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
  void* data;
  SIZE_T size;
  bool moveable;
  unsigned locks;
};

struct BlockTable {
  std::mutex lock;
  std::unordered_map<HGLOBAL, Block> blocks;
};

BlockTable& Blocks() {
  static BlockTable* table = new BlockTable;  // outlives static destructors that free blocks
  return *table;
}

Block* FindLocked(BlockTable& table, HGLOBAL handle) {
  auto found = table.blocks.find(handle);
  if (found == table.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &found->second;
}

void* AllocateData(SIZE_T bytes, bool zero) {
  return zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
}

}  // namespace

extern "C" HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  void* data = AllocateData(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  const bool moveable = (uFlags & GMEM_MOVEABLE) != 0;
  // A moveable block's handle is a separate allocation, so it can never equal an address.
  void* handle = moveable ? std::malloc(1) : data;
  if (data == nullptr || handle == nullptr) {
    std::free(data);
    if (moveable) std::free(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  BlockTable& table = Blocks();
  std::lock_guard<std::mutex> guard(table.lock);
  table.blocks[handle] = Block{data, dwBytes, moveable, 0};
  return handle;
}

extern "C" HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  BlockTable& table = Blocks();
  std::lock_guard<std::mutex> guard(table.lock);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) return nullptr;
  if (uFlags & GMEM_MODIFY) return hMem;
  void* data = std::realloc(block->data, dwBytes ? dwBytes : 1);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size) {
    std::memset(static_cast<char*>(data) + block->size, 0, dwBytes - block->size);
  }
  Block updated{data, dwBytes, block->moveable, block->locks};
  if (updated.moveable) {
    *block = updated;
    return hMem;
  }
  table.blocks.erase(hMem);
  table.blocks[data] = updated;
  return data;
}

extern "C" HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  BlockTable& table = Blocks();
  std::lock_guard<std::mutex> guard(table.lock);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) return hMem;
  std::free(block->data);
  if (block->moveable) std::free(hMem);
  table.blocks.erase(hMem);
  return nullptr;
}

extern "C" LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  BlockTable& table = Blocks();
  std::lock_guard<std::mutex> guard(table.lock);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) return nullptr;
  if (block->moveable) ++block->locks;
  return block->data;
}

// TRUE while the block stays locked; FALSE with NO_ERROR when this was the last lock.
extern "C" BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  BlockTable& table = Blocks();
  std::lock_guard<std::mutex> guard(table.lock);
  Block* block = FindLocked(table, hMem);
  if (block == nullptr) return FALSE;
  if (!block->moveable) return TRUE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

extern "C" SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  BlockTable& table = Blocks();
  std::lock_guard<std::mutex> guard(table.lock);
  Block* block = FindLocked(table, hMem);
  return block == nullptr ? 0 : block->size;
}

extern "C" HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
extern "C" HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
  return GlobalReAlloc(hMem, uBytes, uFlags);
}
extern "C" HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
extern "C" LPVOID WINAPI LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
extern "C" BOOL WINAPI LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
extern "C" SIZE_T WINAPI LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
