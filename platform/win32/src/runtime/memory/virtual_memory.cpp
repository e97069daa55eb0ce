// VirtualAlloc over mmap. Regions are remembered so that a release frees exactly what was
// reserved and a commit or decommit stays inside one region, as on Windows.
#include <errhandlingapi.h>
#include <memoryapi.h>
#include <winerror.h>

#include <cstdint>
#include <map>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Region bases are multiples of this 64 KiB unit, while lengths, commits and decommits go by the
// page size.
constexpr uintptr_t kAllocationGranularity = 65536;

// Maps each region's base to its length in bytes, a multiple of the page size. VirtualAlloc and
// VirtualFree take the lock before they use the map. The helpers below expect it to be held and
// must not take it again, as the mutex is not recursive.
struct Regions {
  std::mutex lock;
  std::map<uintptr_t, uintptr_t> size_by_base;
};

Regions& AllRegions() {
  static Regions regions;
  return regions;
}

uintptr_t PageSize() {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// With a unit of 0x1000, 0x12345 rounds down to 0x12000 and up to 0x13000; an exact multiple stays
// as it is both ways.
uintptr_t RoundDown(uintptr_t value, uintptr_t unit) { return value - value % unit; }
uintptr_t RoundUp(uintptr_t value, uintptr_t unit) { return RoundDown(value + unit - 1, unit); }

// -1 for a protection Windows does not define.
int PosixProtection(DWORD protect) {
  // The low byte holds the basic protection. Modifiers such as PAGE_GUARD lie above it and have no
  // effect on the result. Two basic values combined match no case and give -1.
  switch (protect & 0xFF) {
    case PAGE_NOACCESS: return PROT_NONE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE: return PROT_EXEC;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return -1;
  }
}

struct Range {
  uintptr_t start;
  uintptr_t end;
};

// The region (base, size) holding `address`, or false.
bool FindRegion(Regions& regions, uintptr_t address, uintptr_t& base, uintptr_t& size) {
  // upper_bound finds the first region that starts above the address, so the one before it is the
  // only candidate. With a region at 0x10000 of size 0x3000, 0x12FFF is found, but 0x13000 is one
  // past the end and is not.
  auto after = regions.size_by_base.upper_bound(address);
  if (after == regions.size_by_base.begin()) return false;
  --after;
  if (address >= after->first + after->second) return false;
  base = after->first;
  size = after->second;
  return true;
}

// A new mapping aligned to the allocation granularity: map more than needed and trim.
void* MapAligned(uintptr_t size) {
  // mmap returns a page-aligned address, so the next 64 KiB boundary is at most 64 KiB less one
  // page away. With 4 KiB pages and a size of 0x3000, 0x12000 bytes are mapped. If they start at
  // 0x7F0000001000, the first 0xF000 are trimmed and no tail is left. The size must already be a
  // multiple of the page size.
  const uintptr_t padded = size + kAllocationGranularity - PageSize();
  // PROT_NONE makes the range a mere reservation: any access faults until mprotect opens the
  // pages.
  void* raw = mmap(nullptr, padded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = RoundUp(start, kAllocationGranularity);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t tail = start + padded - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  return reinterpret_cast<void*>(aligned);
}

// MAP_FIXED_NOREPLACE fails when something already occupies the range, where plain MAP_FIXED would
// silently replace that mapping.
void* MapAt(uintptr_t address, uintptr_t size) {
  void* mapped = mmap(reinterpret_cast<void*>(address), size, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  if (reinterpret_cast<uintptr_t>(mapped) != address) {  // kernels before 4.17 ignore the flag
    munmap(mapped, size);
    return nullptr;
  }
  return mapped;
}

LPVOID Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Makes a new region and returns its base, which can lie below the address asked for. With 4 KiB
// pages, address 0x12345 and size 0x100 give base 0x10000 and length 0x3000. Address 0 leaves the
// place to the kernel.
LPVOID Reserve(uintptr_t address, uintptr_t size, int protection, bool commit) {
  Regions& regions = AllRegions();
  const uintptr_t base = RoundDown(address, kAllocationGranularity);
  const uintptr_t length = RoundUp(address + size, PageSize()) - base;
  void* mapped = address == 0 ? MapAligned(RoundUp(size, PageSize())) : MapAt(base, length);
  if (mapped == nullptr) return Fail(address == 0 ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_ADDRESS);
  const uintptr_t mapped_size = address == 0 ? RoundUp(size, PageSize()) : length;
  // A failed commit unmaps the range before it is recorded, so the map never lists a region that
  // the caller did not get.
  if (commit && mprotect(mapped, mapped_size, protection) != 0) {
    munmap(mapped, mapped_size);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  regions.size_by_base[reinterpret_cast<uintptr_t>(mapped)] = mapped_size;
  return mapped;
}

// Commits pages of a reserved region. Pages committed already keep their contents.
LPVOID CommitInRegion(uintptr_t address, uintptr_t size, int protection) {
  uintptr_t base = 0;
  uintptr_t region_size = 0;
  if (!FindRegion(AllRegions(), address, base, region_size)) return Fail(ERROR_INVALID_ADDRESS);
  // Each page that holds a byte of the request is committed: with 4 KiB pages, two bytes at
  // 0x10FFF cover 0x10000 to 0x12000. The start cannot fall below the base, since the base is
  // page-aligned too.
  const Range range{RoundDown(address, PageSize()), RoundUp(address + size, PageSize())};
  if (range.end > base + region_size) return Fail(ERROR_INVALID_ADDRESS);
  if (mprotect(reinterpret_cast<void*>(range.start), range.end - range.start, protection) != 0) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return reinterpret_cast<LPVOID>(range.start);
}

BOOL FailBool(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A release takes a size of zero and the exact base of a region; an address further inside is
// refused. The iterator supplies the range for munmap, so the entry is erased last.
BOOL Release(uintptr_t address, SIZE_T size) {
  if (size != 0) return FailBool(ERROR_INVALID_PARAMETER);
  Regions& regions = AllRegions();
  auto found = regions.size_by_base.find(address);
  if (found == regions.size_by_base.end()) return FailBool(ERROR_INVALID_ADDRESS);
  munmap(reinterpret_cast<void*>(found->first), found->second);
  regions.size_by_base.erase(found);
  return TRUE;
}

// Decommitted pages lose their contents (they read as zero when committed again) and become
// inaccessible.
BOOL Decommit(uintptr_t address, SIZE_T size) {
  uintptr_t base = 0;
  uintptr_t region_size = 0;
  if (!FindRegion(AllRegions(), address, base, region_size)) return FailBool(ERROR_INVALID_ADDRESS);
  // Size zero stands for the whole region and is accepted only together with its base address.
  if (size == 0 && address != base) return FailBool(ERROR_INVALID_ADDRESS);
  const Range range = size == 0 ? Range{base, base + region_size}
                                : Range{RoundDown(address, PageSize()), RoundUp(address + size, PageSize())};
  if (range.end > base + region_size) return FailBool(ERROR_INVALID_ADDRESS);
  void* start = reinterpret_cast<void*>(range.start);
  // Dropping the pages is what clears them: private anonymous memory is filled with zeros on the
  // next touch. PROT_NONE alone would keep the old contents for a later commit.
  madvise(start, range.end - range.start, MADV_DONTNEED);
  mprotect(start, range.end - range.start, PROT_NONE);
  return TRUE;
}

}  // namespace

extern "C" LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  const bool commit = (flAllocationType & MEM_COMMIT) != 0;
  const bool reserve = (flAllocationType & MEM_RESERVE) != 0;
  const int protection = PosixProtection(flProtect);
  if (dwSize == 0 || protection < 0) return Fail(ERROR_INVALID_PARAMETER);
  if (flAllocationType & MEM_RESET) {
    if (address == 0) return Fail(ERROR_INVALID_PARAMETER);
    // A reset rounds inward, unlike a commit, so that data sharing a page with the edges of the
    // range survives. With 4 KiB pages, 0x2000 bytes at 0x1800 reset only 0x2000 to 0x3000.
    const uintptr_t start = RoundUp(address, PageSize());
    const uintptr_t end = RoundDown(address + dwSize, PageSize());
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    return lpAddress;
  }
  if (!commit && !reserve) return Fail(ERROR_INVALID_PARAMETER);
  // The cap of 2^47 bytes keeps rounding up the size and the padding in MapAligned from wrapping
  // around.
  if (dwSize > (uintptr_t{1} << 47)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  std::lock_guard<std::mutex> guard(AllRegions().lock);
  uintptr_t base = 0;
  uintptr_t size = 0;
  const bool inside = address != 0 && FindRegion(AllRegions(), address, base, size);
  if (inside && reserve) return Fail(ERROR_INVALID_ADDRESS);
  if (inside) return CommitInRegion(address, dwSize, protection);
  // A commit without an address passes this test and goes on to Reserve, which then reserves and
  // commits in one step. With an address, a commit alone needs an existing region.
  if (!reserve && address != 0) return Fail(ERROR_INVALID_ADDRESS);
  return Reserve(address, dwSize, protection, commit);
}

extern "C" BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  // The type is compared as a whole, so MEM_RELEASE and MEM_DECOMMIT given together are refused.
  if (address == 0 || (dwFreeType != MEM_RELEASE && dwFreeType != MEM_DECOMMIT)) {
    return FailBool(ERROR_INVALID_PARAMETER);
  }
  std::lock_guard<std::mutex> guard(AllRegions().lock);
  return dwFreeType == MEM_RELEASE ? Release(address, dwSize) : Decommit(address, dwSize);
}
