#include "posix/posix_names.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/posix_sockaddr.h"

namespace lumora::posix {

namespace {

int SystemResolveFlags(int flags) {
  int system = 0;
  if (flags & kResolvePassive) system |= AI_PASSIVE;
  if (flags & kResolveCanonicalName) system |= AI_CANONNAME;
  if (flags & kResolveNumericHost) system |= AI_NUMERICHOST;
  if (flags & kResolveNumericService) system |= AI_NUMERICSERV;
  if (flags & kResolveAll) system |= AI_ALL;
  if (flags & kResolveAddressConfig) system |= AI_ADDRCONFIG;
  if (flags & kResolveV4Mapped) system |= AI_V4MAPPED;
  return system;
}

int SystemNameFlags(int flags) {
  int system = 0;
  if (flags & kNameNoFqdn) system |= NI_NOFQDN;
  if (flags & kNameNumericHost) system |= NI_NUMERICHOST;
  if (flags & kNameRequired) system |= NI_NAMEREQD;
  if (flags & kNameNumericService) system |= NI_NUMERICSERV;
  if (flags & kNameDatagram) system |= NI_DGRAM;
  return system;
}

ResolveError ErrorOf(int code) {
  switch (code) {
    case 0: return ResolveError::None;
    case EAI_AGAIN: return ResolveError::Again;
    case EAI_BADFLAGS: return ResolveError::BadFlags;
    case EAI_FAIL: return ResolveError::Fail;
    case EAI_FAMILY: return ResolveError::Family;
    case EAI_MEMORY: return ResolveError::Memory;
    case EAI_NONAME: return ResolveError::NoName;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return ResolveError::NoData;
    case EAI_SERVICE: return ResolveError::Service;
    case EAI_SOCKTYPE: return ResolveError::SocketType;
    case EAI_OVERFLOW: return ResolveError::Overflow;
    default: return ResolveError::System;
  }
}

}  // namespace

ResolveError Resolve(const char* node, const char* service, const ResolveHints& hints,
                     std::vector<ResolvedAddress>* results) {
  addrinfo system_hints{};
  system_hints.ai_flags = SystemResolveFlags(hints.flags);
  system_hints.ai_family = SystemFamily(hints.family);
  system_hints.ai_socktype = hints.type;
  system_hints.ai_protocol = hints.protocol;
  if (system_hints.ai_family < 0) return ResolveError::Family;
  addrinfo* list = nullptr;
  const int code = ::getaddrinfo(node, service, &system_hints, &list);
  if (code != 0) return ErrorOf(code);
  for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    ResolvedAddress result;
    result.endpoint = FromSystemAddress(entry->ai_addr, entry->ai_addrlen);
    if (result.endpoint.family == Family::Unsupported) continue;
    result.type = entry->ai_socktype;
    result.protocol = entry->ai_protocol;
    if (entry->ai_canonname != nullptr) result.canonical_name = entry->ai_canonname;
    results->push_back(std::move(result));
  }
  ::freeaddrinfo(list);
  return ResolveError::None;
}

ResolveError LookupName(const Endpoint& endpoint, char* host, size_t host_size, char* service,
                        size_t service_size, int flags) {
  sockaddr_storage address;
  const socklen_t length = ToSystemAddress(endpoint, &address);
  if (length == 0) return ResolveError::Family;
  const int code = ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host,
                                 static_cast<socklen_t>(host_size), service,
                                 static_cast<socklen_t>(service_size), SystemNameFlags(flags));
  return ErrorOf(code);
}

bool ParseClassicIpv4(const char* text, uint8_t address[4]) {
  in_addr value{};
  if (::inet_aton(text, &value) == 0) return false;
  std::memcpy(address, &value, 4);
  return true;
}

bool ParseAddress(Family family, const char* text, uint8_t* address) {
  return ::inet_pton(SystemFamily(family), text, address) == 1;
}

bool FormatAddress(Family family, const uint8_t* address, char* text, size_t size) {
  return ::inet_ntop(SystemFamily(family), address, text, static_cast<socklen_t>(size)) !=
         nullptr;
}

int HostName(char* name, size_t size) { return ::gethostname(name, size); }

}  // namespace lumora::posix
