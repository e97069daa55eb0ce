// The IPv6 address as Windows lays it out: sixteen bytes or eight words in network order,
// reached through u.Byte or the portable s6_addr name.
#pragma once

#include <windef.h>

namespace lumora::winsock {

struct in6_addr {
  union {
    UCHAR Byte[16];
    USHORT Word[8];
  } u;
};

static_assert(sizeof(in6_addr) == 16, "Windows IN6_ADDR is 16 bytes");

}  // namespace lumora::winsock

using lumora::winsock::in6_addr;

typedef struct in6_addr IN6_ADDR, *PIN6_ADDR, *LPIN6_ADDR;
typedef struct in6_addr in_addr6;

#define _S6_un u
#define _S6_u8 Byte
#define s6_addr _S6_un._S6_u8
#define s6_bytes u.Byte
#define s6_words u.Word
