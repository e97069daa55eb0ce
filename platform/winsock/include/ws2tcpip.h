// Winsock's TCP/IP additions: name resolution (getaddrinfo, getnameinfo) with results in
// the Windows layouts, address text (inet_pton, inet_ntop) with the Windows address family
// numbers, and the EAI_* codes, which on Windows are Winsock error codes.
#pragma once

#include <winsock2.h>
#include <ws2ipdef.h>

// Windows' socklen_t is an int; glibc declares an unsigned int socklen_t through
// <unistd.h> in most translation units, and a second typedef must name the same type.
typedef unsigned int socklen_t;

#define INET_ADDRSTRLEN 22
#define INET6_ADDRSTRLEN 65

#define EAI_AGAIN WSATRY_AGAIN
#define EAI_BADFLAGS WSAEINVAL
#define EAI_FAIL WSANO_RECOVERY
#define EAI_FAMILY WSAEAFNOSUPPORT
#define EAI_MEMORY WSA_NOT_ENOUGH_MEMORY
#define EAI_NONAME WSAHOST_NOT_FOUND
#define EAI_SERVICE WSATYPE_NOT_FOUND
#define EAI_SOCKTYPE WSAESOCKTNOSUPPORT
#define EAI_NODATA EAI_NONAME

// The list is allocated by the platform and freed by freeaddrinfo. With ai_socktype and
// ai_protocol 0 in the hints, each address comes once, with socket type and protocol 0, as
// Windows answers.
INT WSAAPI getaddrinfo(PCSTR pNodeName, PCSTR pServiceName, const ADDRINFOA* pHints,
                       PADDRINFOA* ppResult);
void WSAAPI freeaddrinfo(PADDRINFOA pAddrInfo);
INT WSAAPI getnameinfo(const SOCKADDR* pSockaddr, socklen_t SockaddrLength, PCHAR pNodeBuffer,
                       DWORD NodeBufferSize, PCHAR pServiceBuffer, DWORD ServiceBufferSize,
                       INT Flags);
char* WSAAPI gai_strerrorA(int ecode);

// Family is AF_INET or AF_INET6 (23). inet_pton answers 1, 0 for text that is no address,
// or -1 with WSAEAFNOSUPPORT; inet_ntop answers NULL with WSAEAFNOSUPPORT or, for a buffer
// too small, ERROR_INVALID_PARAMETER.
INT WSAAPI inet_pton(INT Family, PCSTR pszAddrString, PVOID pAddrBuf);
PCSTR WSAAPI inet_ntop(INT Family, const VOID* pAddr, PSTR pStringBuf, size_t StringBufSize);

#define GetAddrInfoA getaddrinfo
#define FreeAddrInfoA freeaddrinfo
#define GetNameInfoA getnameinfo
#define InetPtonA inet_pton
#define InetNtopA inet_ntop
#define gai_strerror gai_strerrorA
