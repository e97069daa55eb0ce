// WSAStartup and WSACleanup (counted), the per-thread error, and the host name.
#include <winsock2.h>

#include <atomic>
#include <cstring>

#include "posix/posix_names.h"
#include "wsa_error.h"

namespace {

constexpr WORD kHighestVersion = MAKEWORD(2, 2);

std::atomic<int>& StartupCount() {
  static std::atomic<int> count{0};
  return count;
}

void Describe(WORD version, LPWSADATA data) {
  std::memset(data, 0, sizeof(*data));
  data->wVersion = version;
  data->wHighVersion = kHighestVersion;
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
}

}  // namespace

int WSAAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  if (lpWSAData == nullptr) return WSAEFAULT;
  const BYTE major = LOBYTE(wVersionRequested);
  const BYTE minor = HIBYTE(wVersionRequested);
  // Only Winsock 2 is provided; a request above 2.2 is granted 2.2, as Windows grants the
  // highest version it has.
  if (major < 2) {
    Describe(kHighestVersion, lpWSAData);
    return WSAVERNOTSUPPORTED;
  }
  const bool above = major > 2 || minor > 2;
  Describe(above ? kHighestVersion : wVersionRequested, lpWSAData);
  ++StartupCount();
  return 0;
}

int WSAAPI WSACleanup(void) {
  int count = StartupCount().load();
  while (count > 0 && !StartupCount().compare_exchange_weak(count, count - 1)) {
  }
  if (count <= 0) return lumora::winsock::Fail(WSANOTINITIALISED);
  return 0;
}

int WSAAPI WSAGetLastError(void) { return static_cast<int>(GetLastError()); }

void WSAAPI WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }

int WSAAPI gethostname(char* name, int namelen) {
  if (name == nullptr || namelen <= 0) return lumora::winsock::Fail(WSAEFAULT);
  char host[256] = {};
  if (lumora::posix::HostName(host, sizeof(host) - 1) != 0) {
    return lumora::winsock::FailFromErrno();
  }
  const size_t needed = std::strlen(host) + 1;
  if (needed > static_cast<size_t>(namelen)) return lumora::winsock::Fail(WSAEFAULT);
  std::memcpy(name, host, needed);
  return 0;
}
