#include <sysinfoapi.h>

#include <unistd.h>

namespace {

// Windows reserves address space in 64 KiB steps; VirtualAlloc here keeps the same alignment.
constexpr DWORD kAllocationGranularity = 65536;

WORD NativeArchitecture() {
#if defined(__x86_64__)
  return PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__aarch64__)
  return PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__i386__)
  return PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__arm__)
  return PROCESSOR_ARCHITECTURE_ARM;
#else
  return PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
}

}  // namespace

extern "C" void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  if (lpSystemInfo == nullptr) return;
  *lpSystemInfo = SYSTEM_INFO{};
  const long page = sysconf(_SC_PAGESIZE);
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  lpSystemInfo->wProcessorArchitecture = NativeArchitecture();
  lpSystemInfo->dwPageSize = static_cast<DWORD>(page > 0 ? page : 4096);
  lpSystemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kAllocationGranularity);
  lpSystemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x00007FFFFFFEFFFFULL);
  lpSystemInfo->dwNumberOfProcessors = static_cast<DWORD>(processors > 0 ? processors : 1);
  const DWORD count = lpSystemInfo->dwNumberOfProcessors;
  lpSystemInfo->dwActiveProcessorMask =
      count >= 8 * sizeof(DWORD_PTR) ? ~DWORD_PTR{0} : (DWORD_PTR{1} << count) - 1;
  lpSystemInfo->dwAllocationGranularity = kAllocationGranularity;
}

extern "C" void WINAPI GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo) { GetSystemInfo(lpSystemInfo); }
