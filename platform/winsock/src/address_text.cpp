// Addresses as text: inet_addr, inet_ntoa, inet_pton, inet_ntop, and WSAAddressToStringA /
// WSAStringToAddressA with Windows' forms ("a.b.c.d:port", "addr%scope",
// "[addr%scope]:port").
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "address_convert.h"
#include "posix/posix_names.h"
#include "wsa_error.h"

using lumora::posix::Endpoint;
using lumora::posix::Family;
using lumora::winsock::Fail;

ULONG WSAAPI inet_addr(const char* cp) {
  uint8_t address[4];
  if (cp == nullptr || !lumora::posix::ParseClassicIpv4(cp, address)) return INADDR_NONE;
  ULONG value;
  std::memcpy(&value, address, 4);
  return value;
}

char* WSAAPI inet_ntoa(struct in_addr in) {
  thread_local char text[16];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u", in.S_un.S_un_b.s_b1, in.S_un.S_un_b.s_b2,
                in.S_un.S_un_b.s_b3, in.S_un.S_un_b.s_b4);
  return text;
}

namespace {

bool IpFamily(Family family) { return family == Family::Inet || family == Family::Inet6; }

}  // namespace

// Text that does not parse gives 0 and no Fail call; only a bad family or a null pointer goes
// through Fail.
INT WSAAPI inet_pton(INT Family, PCSTR pszAddrString, PVOID pAddrBuf) {
  // The parameter Family hides the type of the same name inside this function and inet_ntop, hence
  // auto and the separate IpFamily helper.
  const auto family = lumora::winsock::FamilyFromWindows(Family);
  if (!IpFamily(family)) return Fail(WSAEAFNOSUPPORT);
  if (pszAddrString == nullptr || pAddrBuf == nullptr) return Fail(WSAEFAULT);
  return lumora::posix::ParseAddress(family, pszAddrString, static_cast<uint8_t*>(pAddrBuf)) ? 1
                                                                                           : 0;
}

PCSTR WSAAPI inet_ntop(INT Family, const VOID* pAddr, PSTR pStringBuf, size_t StringBufSize) {
  const auto family = lumora::winsock::FamilyFromWindows(Family);
  if (!IpFamily(family)) {
    Fail(WSAEAFNOSUPPORT);
    return nullptr;
  }
  char text[INET6_ADDRSTRLEN];
  if (pAddr == nullptr || pStringBuf == nullptr ||
      !lumora::posix::FormatAddress(family, static_cast<const uint8_t*>(pAddr), text,
                                    sizeof(text)) ||
      std::strlen(text) + 1 > StringBufSize) {
    Fail(WSA_INVALID_PARAMETER);
    return nullptr;
  }
  std::memcpy(pStringBuf, text, std::strlen(text) + 1);
  return pStringBuf;
}

namespace {

// Port 0 and scope 0 count as absent and are left out. An IPv6 address gets brackets only with a
// port, to keep the port's colon apart from the address's own: fe80::1 with scope 3 gives
// "fe80::1%3", and with port 80 "[fe80::1%3]:80".
std::string EndpointText(const Endpoint& endpoint) {
  char address[INET6_ADDRSTRLEN];
  lumora::posix::FormatAddress(endpoint.family, endpoint.address, address, sizeof(address));
  const unsigned port = ntohs(endpoint.port);
  if (endpoint.family == Family::Inet) {
    return port == 0 ? address : std::string(address) + ":" + std::to_string(port);
  }
  std::string text = address;
  if (endpoint.scope_id != 0) text += "%" + std::to_string(endpoint.scope_id);
  return port == 0 ? text : "[" + text + "]:" + std::to_string(port);
}

// A decimal number with nothing around it, at most `limit`.
bool ParseDecimal(const std::string& text, unsigned long limit, unsigned long* value) {
  // Ten digits are enough for 4294967295, the largest limit passed in. Leading zeros count too, so
  // an 11-character "00000000080" is refused.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    // Keeps out the signs and leading blanks that strtoul would accept. The cast matters because
    // isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  *value = std::strtoul(text.c_str(), nullptr, 10);
  return *value <= limit;
}

// Stores the port in network order, as Endpoint holds it. "0" and "65535" are taken; "65536" and
// empty text are not.
bool ParsePort(const std::string& text, Endpoint* endpoint) {
  unsigned long port = 0;
  if (!ParseDecimal(text, 65535, &port)) return false;
  endpoint->port = htons(static_cast<u_short>(port));
  return true;
}

bool HasBlank(const std::string& text) {
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// "a.b.c.d" or "a.b.c.d:port", with the classic forms inet_addr takes for the address.
bool ParseIpv4Text(const std::string& text, Endpoint* endpoint) {
  endpoint->family = Family::Inet;
  // Without a colon, find gives npos and substr takes the whole text as the host.
  const size_t colon = text.find(':');
  const std::string host = text.substr(0, colon);
  // Blanks are refused here, so the outcome does not depend on how the classic parser treats them.
  if (host.empty() || HasBlank(host)) return false;
  if (!lumora::posix::ParseClassicIpv4(host.c_str(), endpoint->address)) return false;
  return colon == std::string::npos || ParsePort(text.substr(colon + 1), endpoint);
}

// "addr", "addr%scope", "[addr]", "[addr%scope]" or either bracketed form with ":port".
bool ParseIpv6Text(const std::string& text, Endpoint* endpoint) {
  endpoint->family = Family::Inet6;
  std::string host = text;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    // For "[fe80::1%3]:80" close is 10, so host becomes "fe80::1%3" and rest is ":80".
    host = text.substr(1, close - 1);
    const std::string rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ':' || !ParsePort(rest.substr(1), endpoint))) {
      return false;
    }
  }
  const size_t percent = host.find('%');
  if (percent != std::string::npos) {
    unsigned long scope = 0;
    // The scope has to be a number: an interface name or a bare "%" at the end fails.
    if (!ParseDecimal(host.substr(percent + 1), 0xffffffffUL, &scope)) return false;
    endpoint->scope_id = static_cast<uint32_t>(scope);
    host.resize(percent);
  }
  return lumora::posix::ParseAddress(Family::Inet6, host.c_str(), endpoint->address);
}

}  // namespace

INT WSAAPI WSAAddressToStringA(LPSOCKADDR lpsaAddress, DWORD dwAddressLength,
                               LPWSAPROTOCOL_INFOA lpProtocolInfo, LPSTR lpszAddressString,
                               LPDWORD lpdwAddressStringLength) {
  if (lpdwAddressStringLength == nullptr) return Fail(WSAEFAULT);
  Endpoint endpoint;
  // Clamped so that a huge DWORD does not become a negative length, which ReadAddress would refuse
  // as too short.
  const int length = dwAddressLength > INT32_MAX ? INT32_MAX : static_cast<int>(dwAddressLength);
  const int error = lumora::winsock::ReadAddress(lpsaAddress, length, &endpoint);
  // This call reports an unsupported family as WSAEINVAL, so ReadAddress's code is replaced.
  if (error == WSAEAFNOSUPPORT) return Fail(WSAEINVAL);
  if (error != 0) return Fail(error);
  const std::string text = EndpointText(endpoint);
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (lpszAddressString == nullptr || *lpdwAddressStringLength < needed) {
    *lpdwAddressStringLength = needed;
    return Fail(WSAEFAULT);
  }
  std::memcpy(lpszAddressString, text.c_str(), needed);
  *lpdwAddressStringLength = needed;
  return 0;
}

INT WSAAPI WSAStringToAddressA(LPSTR AddressString, INT AddressFamily,
                               LPWSAPROTOCOL_INFOA lpProtocolInfo, LPSOCKADDR lpAddress,
                               LPINT lpAddressLength) {
  if (lpAddressLength == nullptr) return Fail(WSAEFAULT);
  const auto family = lumora::winsock::FamilyFromWindows(AddressFamily);
  if (!IpFamily(family)) return Fail(WSAEINVAL);
  const int needed = lumora::winsock::AddressSize(family);
  // Checked before the string, so a caller can learn the size, 16 or 28, without valid text.
  if (lpAddress == nullptr || *lpAddressLength < needed) {
    *lpAddressLength = needed;
    return Fail(WSAEFAULT);
  }
  if (AddressString == nullptr) return Fail(WSAEINVAL);
  // A fresh Endpoint per call: the parsers leave port and scope_id alone when the text has none,
  // and may leave it half filled on failure.
  Endpoint endpoint;
  const bool parsed = family == Family::Inet ? ParseIpv4Text(AddressString, &endpoint)
                                             : ParseIpv6Text(AddressString, &endpoint);
  if (!parsed) return Fail(WSAEINVAL);
  if (const int error = lumora::winsock::WriteAddress(endpoint, lpAddress, lpAddressLength)) {
    return Fail(error);
  }
  return 0;
}
