// The Linux side of Winsock's name resolution and address text, in types of its own (see
// posix_socket.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "posix/posix_socket.h"

namespace lumora::posix {

enum ResolveFlag : int {
  kResolvePassive = 1 << 0,
  kResolveCanonicalName = 1 << 1,
  kResolveNumericHost = 1 << 2,
  kResolveNumericService = 1 << 3,
  kResolveAll = 1 << 4,
  kResolveAddressConfig = 1 << 5,
  kResolveV4Mapped = 1 << 6,
};

struct ResolveHints {
  int flags = 0;
  Family family = Family::Unspecified;
  int type = 0;
  int protocol = 0;
};

struct ResolvedAddress {
  Endpoint endpoint;
  int type = 0;
  int protocol = 0;
  std::string canonical_name;
};

enum class ResolveError { None, Again, BadFlags, Fail, Family, Memory, NoName, NoData, Service,
                          SocketType, Overflow, System };

// On ResolveError::System, errno tells the cause.
ResolveError Resolve(const char* node, const char* service, const ResolveHints& hints,
                     std::vector<ResolvedAddress>* results);

enum NameFlag : int {
  kNameNoFqdn = 1 << 0,
  kNameNumericHost = 1 << 1,
  kNameRequired = 1 << 2,
  kNameNumericService = 1 << 3,
  kNameDatagram = 1 << 4,
};

// host or service may be null (with size 0) when not wanted.
ResolveError LookupName(const Endpoint& endpoint, char* host, size_t host_size, char* service,
                        size_t service_size, int flags);

// The classic dotted forms inet_aton takes ("a.b.c.d", "a.b.c", "a.b", "a", octal and hex
// parts); text after a blank is ignored, as Windows' inet_addr ignores it.
bool ParseClassicIpv4(const char* text, uint8_t address[4]);
// Strict text of an address of the family (Inet: four bytes, Inet6: sixteen).
bool ParseAddress(Family family, const char* text, uint8_t* address);
bool FormatAddress(Family family, const uint8_t* address, char* text, size_t size);

int HostName(char* name, size_t size);

}  // namespace lumora::posix
