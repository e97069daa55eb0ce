// The IPv4 address as Windows lays it out: a union of bytes, words and one 32-bit value
// (network byte order), reached through S_un or the classic s_addr and s_net names.
#pragma once

#include <windef.h>

namespace lumora::winsock {

struct in_addr {
  union {
    struct {
      UCHAR s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      USHORT s_w1, s_w2;
    } S_un_w;
    ULONG S_addr;
  } S_un;
};

static_assert(sizeof(in_addr) == 4, "Windows IN_ADDR is 4 bytes");

}  // namespace lumora::winsock

using lumora::winsock::in_addr;

typedef struct in_addr IN_ADDR, *PIN_ADDR, *LPIN_ADDR;

#define s_addr S_un.S_addr
#define s_host S_un.S_un_b.s_b2
#define s_net S_un.S_un_b.s_b1
#define s_imp S_un.S_un_w.s_w2
#define s_impno S_un.S_un_b.s_b4
#define s_lh S_un.S_un_b.s_b3
