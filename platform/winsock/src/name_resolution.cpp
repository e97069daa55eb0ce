// getaddrinfo, getnameinfo and gethostbyname, with their answers in Windows layouts and
// their failures as the Winsock codes Windows returns (EAI_NONAME is WSAHOST_NOT_FOUND).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "address_convert.h"
#include "posix/posix_names.h"
#include "wsa_error.h"

using lumora::posix::ResolveError;
using lumora::posix::ResolvedAddress;

namespace {

// One allocation per entry: the record and room for its address.
struct AddrInfoEntry {
  // Must stay first: freeaddrinfo receives a pointer to info and deletes the whole entry through
  // it.
  ADDRINFOA info;
  // The larger of the two address layouts; an IPv4 address uses its first 16 bytes.
  SOCKADDR_IN6 address;
};

// Call this right after the failed lookup: for System the cause is still in errno, and another
// library call could overwrite it.
int WsaErrorOf(ResolveError error) {
  switch (error) {
    case ResolveError::None: return 0;
    case ResolveError::Again: return WSATRY_AGAIN;
    case ResolveError::BadFlags: return WSAEINVAL;
    case ResolveError::Fail: return WSANO_RECOVERY;
    case ResolveError::Family: return WSAEAFNOSUPPORT;
    case ResolveError::Memory: return WSA_NOT_ENOUGH_MEMORY;
    case ResolveError::NoName: return WSAHOST_NOT_FOUND;
    case ResolveError::NoData: return WSANO_DATA;
    case ResolveError::Service: return WSATYPE_NOT_FOUND;
    case ResolveError::SocketType: return WSAESOCKTNOSUPPORT;
    case ResolveError::Overflow: return WSAEFAULT;
    case ResolveError::System: return lumora::winsock::WsaErrorFromErrno(errno);
  }
  return WSANO_RECOVERY;
}

// getaddrinfo and getnameinfo return their error and leave it as the last error too.
int Failed(int wsa_error) {
  WSASetLastError(wsa_error);
  return wsa_error;
}

// Translates bit by bit, as the two sides' flag values need not agree. A flag without a line here
// is dropped and causes no error.
int PosixResolveFlags(int flags) {
  int posix = 0;
  if (flags & AI_PASSIVE) posix |= lumora::posix::kResolvePassive;
  if (flags & AI_CANONNAME) posix |= lumora::posix::kResolveCanonicalName;
  if (flags & AI_NUMERICHOST) posix |= lumora::posix::kResolveNumericHost;
  if (flags & AI_NUMERICSERV) posix |= lumora::posix::kResolveNumericService;
  if (flags & AI_ALL) posix |= lumora::posix::kResolveAll;
  if (flags & AI_ADDRCONFIG) posix |= lumora::posix::kResolveAddressConfig;
  if (flags & AI_V4MAPPED) posix |= lumora::posix::kResolveV4Mapped;
  return posix;
}

// Works like PosixResolveFlags, for getnameinfo's flags.
int PosixNameFlags(int flags) {
  int posix = 0;
  if (flags & NI_NOFQDN) posix |= lumora::posix::kNameNoFqdn;
  if (flags & NI_NUMERICHOST) posix |= lumora::posix::kNameNumericHost;
  if (flags & NI_NAMEREQD) posix |= lumora::posix::kNameRequired;
  if (flags & NI_NUMERICSERV) posix |= lumora::posix::kNameNumericService;
  if (flags & NI_DGRAM) posix |= lumora::posix::kNameDatagram;
  return posix;
}

// Flow info, socket type and protocol are left out of the comparison, so entries that differ only
// in these count as one.
bool SameEndpoint(const ResolvedAddress& a, const ResolvedAddress& b) {
  return a.endpoint.family == b.endpoint.family && a.endpoint.port == b.endpoint.port &&
         std::memcmp(a.endpoint.address, b.endpoint.address, sizeof(a.endpoint.address)) == 0 &&
         a.endpoint.scope_id == b.endpoint.scope_id;
}

// glibc answers once per socket type when the hints name none; Windows answers once per
// address, with socket type and protocol 0.
void MergeSocketTypes(std::vector<ResolvedAddress>* results) {
  std::vector<ResolvedAddress> merged;
  for (ResolvedAddress& result : *results) {
    bool seen = false;
    // The first of several equal entries is kept and the order does not change. An address
    // answered for stream, datagram and raw sockets becomes one entry, and the first result stays
    // in front, where BuildList looks for the canonical name.
    for (const ResolvedAddress& kept : merged) seen = seen || SameEndpoint(kept, result);
    if (seen) continue;
    result.type = 0;
    result.protocol = 0;
    merged.push_back(std::move(result));
  }
  *results = std::move(merged);
}

// The caller owns the copy, which must be released with delete[], as freeaddrinfo does.
char* CopyText(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Builds the linked list in the order of the results; an empty vector gives null. Ownership of the
// entries passes to the caller, to be released by freeaddrinfo.
PADDRINFOA BuildList(const std::vector<ResolvedAddress>& results, bool canonical) {
  PADDRINFOA head = nullptr;
  // Points at the link to fill next: head at first, then the ai_next of the last entry, so the
  // first entry needs no special case.
  PADDRINFOA* tail = &head;
  for (const ResolvedAddress& result : results) {
    // The zeroed entry gives a null ai_next, which ends the list, and a null ai_canonname, which
    // delete[] accepts.
    auto* entry = new AddrInfoEntry{};
    entry->info.ai_family = lumora::winsock::WindowsFamily(result.endpoint.family);
    entry->info.ai_socktype = result.type;
    entry->info.ai_protocol = result.protocol;
    // Goes in as the room, 28, and comes back as the size written, 16 for IPv4 or 28 for IPv6, to
    // become ai_addrlen.
    int length = sizeof(entry->address);
    lumora::winsock::WriteAddress(result.endpoint, reinterpret_cast<sockaddr*>(&entry->address),
                                  &length);
    entry->info.ai_addrlen = static_cast<size_t>(length);
    entry->info.ai_addr = reinterpret_cast<sockaddr*>(&entry->address);
    // Only the first entry carries the name. head is still null here because the entry is linked
    // in afterwards.
    if (canonical && head == nullptr && !result.canonical_name.empty()) {
      entry->info.ai_canonname = CopyText(result.canonical_name);
    }
    *tail = &entry->info;
    tail = &entry->info.ai_next;
  }
  return head;
}

// Null hints give a default ResolveHints. Flags and family are translated; socket type and
// protocol pass through unchanged.
lumora::posix::ResolveHints PosixHints(const ADDRINFOA* hints) {
  lumora::posix::ResolveHints posix;
  if (hints == nullptr) return posix;
  posix.flags = PosixResolveFlags(hints->ai_flags);
  posix.family = lumora::winsock::FamilyFromWindows(hints->ai_family);
  posix.type = hints->ai_socktype;
  posix.protocol = hints->ai_protocol;
  return posix;
}

}  // namespace

INT WSAAPI getaddrinfo(PCSTR pNodeName, PCSTR pServiceName, const ADDRINFOA* pHints,
                       PADDRINFOA* ppResult) {
  // Past this check *ppResult is cleared at once, so the caller finds null there after any later
  // failure.
  if (ppResult == nullptr) return Failed(WSA_INVALID_PARAMETER);
  *ppResult = nullptr;
  if (pNodeName == nullptr && pServiceName == nullptr) return Failed(WSAHOST_NOT_FOUND);
  const lumora::posix::ResolveHints hints = PosixHints(pHints);
  // AF_UNSPEC passes as Unspecified; a family other than it, AF_INET and AF_INET6 stops here,
  // before the resolver is asked.
  if (hints.family == lumora::posix::Family::Unsupported) return Failed(WSAEAFNOSUPPORT);
  std::vector<ResolvedAddress> results;
  const ResolveError error = lumora::posix::Resolve(pNodeName, pServiceName, hints, &results);
  if (error != ResolveError::None) return Failed(WsaErrorOf(error));
  if (results.empty()) return Failed(WSAHOST_NOT_FOUND);
  // Merging also clears type and protocol, so it must not run when the hints name either: with
  // SOCK_STREAM, the entries keep that type.
  if (hints.type == 0 && hints.protocol == 0) MergeSocketTypes(&results);
  const bool canonical = pHints != nullptr && (pHints->ai_flags & AI_CANONNAME) != 0;
  *ppResult = BuildList(results, canonical);
  return 0;
}

// Takes only lists made by getaddrinfo, since each entry is deleted as an AddrInfoEntry. Null does
// nothing.
void WSAAPI freeaddrinfo(PADDRINFOA pAddrInfo) {
  while (pAddrInfo != nullptr) {
    // Read before the entry that holds it is deleted.
    PADDRINFOA next = pAddrInfo->ai_next;
    delete[] pAddrInfo->ai_canonname;
    // info is the first member of the entry that holds it.
    delete reinterpret_cast<AddrInfoEntry*>(pAddrInfo);
    pAddrInfo = next;
  }
}

INT WSAAPI getnameinfo(const SOCKADDR* pSockaddr, socklen_t SockaddrLength, PCHAR pNodeBuffer,
                       DWORD NodeBufferSize, PCHAR pServiceBuffer, DWORD ServiceBufferSize,
                       INT Flags) {
  lumora::posix::Endpoint endpoint;
  // Keeps a length above INT32_MAX from turning negative in the cast.
  const int length = SockaddrLength > INT32_MAX ? INT32_MAX : static_cast<int>(SockaddrLength);
  if (const int error = lumora::winsock::ReadAddress(pSockaddr, length, &endpoint)) {
    return Failed(error);
  }
  // A half of the answer is wanted only when it has both a buffer and a size above 0. One may be
  // missing, but not both.
  const bool want_host = pNodeBuffer != nullptr && NodeBufferSize > 0;
  const bool want_service = pServiceBuffer != nullptr && ServiceBufferSize > 0;
  if (!want_host && !want_service) return Failed(WSAHOST_NOT_FOUND);
  // The half that is not wanted is passed as a null buffer of size 0; the other is written
  // straight into the caller's buffer.
  const ResolveError error = lumora::posix::LookupName(
      endpoint, want_host ? pNodeBuffer : nullptr, want_host ? NodeBufferSize : 0,
      want_service ? pServiceBuffer : nullptr, want_service ? ServiceBufferSize : 0,
      PosixNameFlags(Flags));
  if (error != ResolveError::None) return Failed(WsaErrorOf(error));
  return 0;
}

char* WSAAPI gai_strerrorA(int ecode) {
  // The text stays valid until the next call on the same thread.
  thread_local char text[128];
  const char* message = "Unknown error";
  switch (ecode) {
    case 0:
      message = "The operation completed successfully.";
      break;
    case EAI_AGAIN:
      message = "This is usually a temporary error during hostname resolution.";
      break;
    case EAI_BADFLAGS:
      message = "An invalid argument was supplied.";
      break;
    case EAI_FAIL:
      message = "A non-recoverable error occurred during a database lookup.";
      break;
    case EAI_FAMILY:
      message = "An address incompatible with the requested protocol was used.";
      break;
    case EAI_MEMORY:
      message = "Not enough memory resources are available.";
      break;
    case EAI_NONAME:
      message = "No such host is known.";
      break;
    // WsaErrorOf returns this code for NoData, so a failed getaddrinfo can hand it to a caller who
    // then asks for its text.
    case WSANO_DATA:
      message = "The requested name is valid, but no data of the requested type was found.";
      break;
    case EAI_SERVICE:
      message = "The specified class was not found.";
      break;
    case EAI_SOCKTYPE:
      message = "The support for the specified socket type does not exist.";
      break;
    default:
      break;
  }
  std::strncpy(text, message, sizeof(text) - 1);
  // strncpy writes no terminator when the message fills the space it is given.
  text[sizeof(text) - 1] = '\0';
  return text;
}

namespace {

// gethostbyname's answer, kept per thread as Windows keeps it.
struct HostEntry {
  // Points into the members below, so they must live and stay unchanged as long as the caller uses
  // the answer.
  HOSTENT entry{};
  std::string name;
  std::vector<std::array<char, 4>> addresses;
  std::vector<char*> address_list;
  // Holds just the terminating null: no aliases are reported.
  char* aliases[1] = {nullptr};
};

}  // namespace

// The answer belongs to the thread: the caller must not free it, and the next successful call on
// that thread replaces it. A failed call returns null before host is touched.
struct hostent* WSAAPI gethostbyname(const char* name) {
  thread_local HostEntry host;
  // Declared at function level because name may point to it until host.name is set.
  char local[256] = {};
  // Windows answers for the local host when the name is NULL or empty.
  if (name == nullptr || name[0] == '\0') {
    if (gethostname(local, sizeof(local)) != 0) return nullptr;
    name = local;
  }
  lumora::posix::ResolveHints hints;
  hints.family = lumora::posix::Family::Inet;
  // Naming one socket type keeps an address from coming back once per type, so no merging is
  // needed here.
  hints.type = SOCK_STREAM;
  hints.flags = lumora::posix::kResolveCanonicalName;
  std::vector<ResolvedAddress> results;
  const ResolveError error = lumora::posix::Resolve(name, nullptr, hints, &results);
  if (error != ResolveError::None || results.empty()) {
    // A lookup that succeeds without any address is reported as WSANO_DATA.
    lumora::winsock::Fail(error == ResolveError::None ? WSANO_DATA : WsaErrorOf(error));
    return nullptr;
  }
  // Both branches yield a temporary string, so name may even point into the host.name of the
  // previous answer.
  host.name = results.front().canonical_name.empty() ? name : results.front().canonical_name;
  host.addresses.clear();
  for (const ResolvedAddress& result : results) {
    std::array<char, 4> address;
    std::memcpy(address.data(), result.endpoint.address, 4);
    host.addresses.push_back(address);
  }
  host.address_list.clear();
  // The pointers are taken only after the last push_back, since growing the vector would move the
  // addresses and leave earlier pointers dangling.
  for (auto& address : host.addresses) host.address_list.push_back(address.data());
  // Callers find the end of h_addr_list by this null: two addresses make a list of three pointers.
  host.address_list.push_back(nullptr);
  host.entry.h_name = host.name.data();
  host.entry.h_aliases = host.aliases;
  host.entry.h_addrtype = AF_INET;
  host.entry.h_length = 4;
  host.entry.h_addr_list = host.address_list.data();
  return &host.entry;
}
