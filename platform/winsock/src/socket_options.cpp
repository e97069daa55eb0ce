// setsockopt and getsockopt: Windows levels, numbers and value layouts, carried to Linux's.
#include <winsock2.h>
#include <ws2ipdef.h>

#include <cstring>

#include "option_table.h"
#include "socket_lookup.h"
#include "wsa_error.h"

using lumora::posix::Direction;
using lumora::posix::IntOption;
using lumora::winsock::Fail;
using lumora::winsock::FailFromErrno;
using lumora::winsock::OptionEntry;
using lumora::winsock::OptionKind;
using lumora::winsock::SocketRecord;
using lumora::winsock::WinsockLock;

namespace {

// Windows takes an IPv4 interface either as its address or, in the 0.0.0.0/8 block, as an
// interface index in network order.
struct Interface4 {
  uint8_t address[4] = {};
  uint32_t index = 0;
};

Interface4 InterfaceOf(const IN_ADDR& value) {
  Interface4 result;
  const ULONG host = ntohl(value.s_addr);
  if (host != 0 && (host >> 24) == 0) {
    result.index = host;
  } else {
    std::memcpy(result.address, &value, 4);
  }
  return result;
}

bool ReadValue(const OptionEntry& entry, const char* optval, int optlen, int* value) {
  if (optlen >= static_cast<int>(sizeof(int))) {
    std::memcpy(value, optval, sizeof(int));
    return true;
  }
  if (entry.byte_ok && optlen >= 1) {
    *value = static_cast<unsigned char>(optval[0]);
    return true;
  }
  return false;
}

// SO_REUSEADDR and SO_EXCLUSIVEADDRUSE exclude each other on Windows.
int SetAddressReuse(SocketRecord& record, const OptionEntry& entry, int value) {
  std::lock_guard guard(WinsockLock());
  if (entry.kind == OptionKind::Exclusive) {
    int reuse = 0;
    lumora::posix::GetIntOption(record.fd, IntOption::ReuseAddr, &reuse);
    if (value != 0 && reuse != 0) return Fail(WSAEINVAL);
    record.exclusive_address = value != 0;
    return 0;
  }
  if (value != 0 && record.exclusive_address) return Fail(WSAEINVAL);
  if (lumora::posix::SetIntOption(record.fd, IntOption::ReuseAddr, value != 0 ? 1 : 0) != 0) {
    return FailFromErrno();
  }
  return 0;
}

void RememberTimeout(SocketRecord& record, bool receive, uint32_t milliseconds) {
  std::lock_guard guard(WinsockLock());
  (receive ? record.receive_timeout_set : record.send_timeout_set) = true;
  (receive ? record.receive_timeout_ms : record.send_timeout_ms) = milliseconds;
}

uint32_t RememberedTimeout(SocketRecord& record, bool receive, uint32_t linux_value) {
  std::lock_guard guard(WinsockLock());
  if (!(receive ? record.receive_timeout_set : record.send_timeout_set)) return linux_value;
  return receive ? record.receive_timeout_ms : record.send_timeout_ms;
}

int SetMembership4(int fd, bool join, const char* optval, int optlen) {
  if (optlen < static_cast<int>(sizeof(IP_MREQ))) return Fail(WSAEFAULT);
  IP_MREQ request;
  std::memcpy(&request, optval, sizeof(request));
  const Interface4 interface = InterfaceOf(request.imr_interface);
  uint8_t group[4];
  std::memcpy(group, &request.imr_multiaddr, 4);
  if (lumora::posix::ChangeMembership4(fd, join, group, interface.address, interface.index) != 0) {
    return FailFromErrno();
  }
  return 0;
}

int SetMembership6(int fd, bool join, const char* optval, int optlen) {
  if (optlen < static_cast<int>(sizeof(IPV6_MREQ))) return Fail(WSAEFAULT);
  IPV6_MREQ request;
  std::memcpy(&request, optval, sizeof(request));
  if (lumora::posix::ChangeMembership6(fd, join, request.ipv6mr_multiaddr.u.Byte,
                                       request.ipv6mr_interface) != 0) {
    return FailFromErrno();
  }
  return 0;
}

int SetOption(SocketRecord& record, const OptionEntry& entry, const char* optval, int optlen) {
  const int fd = record.fd;
  int value = 0;
  switch (entry.kind) {
    case OptionKind::Linger: {
      if (optlen < static_cast<int>(sizeof(LINGER))) return Fail(WSAEFAULT);
      LINGER linger;
      std::memcpy(&linger, optval, sizeof(linger));
      return lumora::posix::SetLinger(fd, linger.l_onoff != 0, linger.l_linger) == 0
                 ? 0
                 : FailFromErrno();
    }
    case OptionKind::Membership4:
      return SetMembership4(fd, entry.join_or_receive, optval, optlen);
    case OptionKind::Membership6:
      return SetMembership6(fd, entry.join_or_receive, optval, optlen);
    default:
      break;
  }
  if (!ReadValue(entry, optval, optlen, &value)) return Fail(WSAEFAULT);
  int result = 0;
  switch (entry.kind) {
    case OptionKind::DontLinger:
      result = lumora::posix::SetLinger(fd, value == 0, 0);
      break;
    case OptionKind::Timeout:
      result = lumora::posix::SetTimeout(
          fd, entry.join_or_receive ? Direction::Receive : Direction::Send,
          static_cast<uint32_t>(value));
      if (result == 0) RememberTimeout(record, entry.join_or_receive, static_cast<uint32_t>(value));
      break;
    case OptionKind::MulticastInterface4: {
      IN_ADDR address;
      std::memcpy(&address, &value, 4);
      const Interface4 interface = InterfaceOf(address);
      result = lumora::posix::SetMulticastInterface4(fd, interface.address, interface.index);
      break;
    }
    case OptionKind::Exclusive:
      return SetAddressReuse(record, entry, value);
    case OptionKind::Bool:
      if (entry.option == IntOption::ReuseAddr) return SetAddressReuse(record, entry, value);
      result = lumora::posix::SetIntOption(fd, entry.option, value != 0 ? 1 : 0);
      break;
    default:
      result = lumora::posix::SetIntOption(fd, entry.option, value);
      break;
  }
  return result == 0 ? 0 : FailFromErrno();
}

// Reads the option's value as Windows lays it out; 0 or a Winsock error.
int ReadOption(SocketRecord& record, const OptionEntry& entry, char* value, int* size) {
  const int fd = record.fd;
  int number = 0;
  int result = 0;
  switch (entry.kind) {
    case OptionKind::Linger:
    case OptionKind::DontLinger: {
      bool on = false;
      int seconds = 0;
      if (lumora::posix::GetLinger(fd, &on, &seconds) != 0) return -1;
      if (entry.kind == OptionKind::DontLinger) {
        number = on ? 0 : 1;
        break;
      }
      const LINGER linger{static_cast<u_short>(on ? 1 : 0), static_cast<u_short>(seconds)};
      std::memcpy(value, &linger, sizeof(linger));
      *size = sizeof(linger);
      return 0;
    }
    case OptionKind::Timeout: {
      uint32_t milliseconds = 0;
      result = lumora::posix::GetTimeout(
          fd, entry.join_or_receive ? Direction::Receive : Direction::Send, &milliseconds);
      number = static_cast<int>(RememberedTimeout(record, entry.join_or_receive, milliseconds));
      break;
    }
    case OptionKind::Exclusive: {
      std::lock_guard guard(WinsockLock());
      number = record.exclusive_address ? 1 : 0;
      break;
    }
    case OptionKind::Error:
      number = lumora::winsock::WsaErrorFromErrno(lumora::posix::TakeSocketError(fd));
      break;
    case OptionKind::MulticastInterface4:
      result = lumora::posix::GetMulticastInterface4(fd, reinterpret_cast<uint8_t*>(&number));
      break;
    case OptionKind::Membership4:
    case OptionKind::Membership6:
      return WSAENOPROTOOPT;
    case OptionKind::Bool:
      result = lumora::posix::GetIntOption(fd, entry.option, &number);
      number = number != 0 ? 1 : 0;
      break;
    case OptionKind::Int:
      result = lumora::posix::GetIntOption(fd, entry.option, &number);
      break;
  }
  if (result != 0) return -1;
  std::memcpy(value, &number, sizeof(number));
  *size = sizeof(number);
  return 0;
}

}  // namespace

int WSAAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  auto record = lumora::winsock::KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  OptionEntry entry;
  if (const int error = lumora::winsock::FindOption(level, optname, &entry)) return Fail(error);
  if (!entry.settable) return Fail(WSAENOPROTOOPT);
  if (optval == nullptr || optlen <= 0) return Fail(WSAEFAULT);
  return SetOption(*record, entry, optval, optlen);
}

int WSAAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  auto record = lumora::winsock::KnownSocket(s);
  if (!record) return SOCKET_ERROR;
  OptionEntry entry;
  if (const int error = lumora::winsock::FindOption(level, optname, &entry)) return Fail(error);
  if (optval == nullptr || optlen == nullptr || *optlen < static_cast<int>(sizeof(int))) {
    return Fail(WSAEFAULT);
  }
  char value[sizeof(LINGER) > sizeof(int) ? sizeof(LINGER) : sizeof(int)] = {};
  int size = 0;
  const int error = ReadOption(*record, entry, value, &size);
  if (error < 0) return FailFromErrno();
  if (error > 0) return Fail(error);
  std::memcpy(optval, value, size);
  *optlen = size;
  return 0;
}
