// Socket options by their Windows level and number, and how each one is carried to Linux.
#pragma once

#include <winsock2.h>

#include "posix/posix_socket.h"

namespace lumora::winsock {

enum class OptionKind {
  Bool,        // a BOOL (or DWORD) switch
  Int,         // an int or DWORD count
  Linger,      // LINGER
  DontLinger,  // a BOOL that turns SO_LINGER off
  Timeout,     // a DWORD of milliseconds
  Exclusive,   // SO_EXCLUSIVEADDRUSE: Linux binds exclusively already
  Error,       // SO_ERROR, reported as a Winsock code
  MulticastInterface4,
  Membership4,
  Membership6,
};

struct OptionEntry {
  OptionKind kind;
  posix::IntOption option = posix::IntOption::Debug;
  // Joins for Membership*, Receive for Timeout.
  bool join_or_receive = false;
  bool settable = true;
  // Takes a single byte as well as a DWORD, as BSD-derived callers pass it.
  bool byte_ok = false;
};

// 0 and the entry, or WSAEINVAL for an unknown level and WSAENOPROTOOPT for an unknown
// option of a known level.
int FindOption(int level, int name, OptionEntry* entry);

}  // namespace lumora::winsock
