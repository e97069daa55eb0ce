// Winsock 2 over Linux sockets: the Windows names, values and layouts, translated to the
// Linux ones inside the platform (AF_INET6 is 23 here and 10 in Linux; SOL_SOCKET is
// 0xffff; WSAGetLastError reports 10035 where Linux says EAGAIN).
//
// How this header lives beside glibc in one translation unit:
// - It never includes <sys/socket.h>, <netinet/in.h>, <arpa/inet.h> or <netdb.h>, and a
//   translation unit that includes it must not include them either: `socket`, `bind`,
//   `send` and the others are declared here with Windows signatures.
// - Every function is declared with C++ linkage. Its linker name is mangled, so libplatform
//   never exports a C symbol named `socket` or `getaddrinfo` that would take the place of
//   libc's for the whole process (libcurl and the test peers call the real ones).
// - The structures sit in namespace lumora::winsock behind using-declarations (ws2def.h).
// - g++ always defines _GNU_SOURCE, so glibc's <stdlib.h> brings <sys/select.h> into every
//   C++ translation unit, with its `struct timeval`, its `fd_set`, the FD_* macros and
//   `select`. This header includes it first, on purpose, and then takes over: `timeval` is
//   glibc's (tv_sec and tv_usec are wider than Windows' LONGs, which only matters to code
//   that depends on the size), while `fd_set` becomes a macro for the Windows layout
//   (fd_count and fd_array of SOCKETs), the FD_* macros are redefined for it, and the
//   `select` declared here is an overload that takes it. FD_SETSIZE is Windows' 64.
// - FIONBIO and FIONREAD take Windows' values here; a system header that defines Linux's
//   (<sys/ioctl.h>) must come before this one, or its values win.
// - gethostname(char*, int) overloads glibc's gethostname(char*, size_t); a call with a
//   size_t length reaches glibc's, which answers the same.
// - WSAStartup is counted, but the calls work without it: a process that uses WinINet on
//   Windows has Winsock started for it, and the module relies on that.
#pragma once

#include <windef.h>
#include <winerror.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <sys/select.h>

#include <ws2def.h>
#include <inaddr.h>

#define WSAAPI

// -------------------------------------------------------------------------------------
// Sockets and the Windows fd_set.

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define FD_SETSIZE 64

namespace lumora::winsock {

struct fd_set {
  u_int fd_count;
  SOCKET fd_array[FD_SETSIZE];
};

inline void FdSetAdd(SOCKET fd, fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i) {
    if (set->fd_array[i] == fd) return;
  }
  if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = fd;
}

inline void FdSetRemove(SOCKET fd, fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i) {
    if (set->fd_array[i] != fd) continue;
    for (u_int j = i + 1; j < set->fd_count; ++j) set->fd_array[j - 1] = set->fd_array[j];
    --set->fd_count;
    return;
  }
}

}  // namespace lumora::winsock

#define fd_set ::lumora::winsock::fd_set
typedef fd_set FD_SET, *PFD_SET, *LPFD_SET;

int WSAAPI __WSAFDIsSet(SOCKET fd, fd_set* set);

#define FD_ZERO(set) (((fd_set*)(set))->fd_count = 0)
#define FD_SET(fd, set) ::lumora::winsock::FdSetAdd((SOCKET)(fd), (fd_set*)(set))
#define FD_CLR(fd, set) ::lumora::winsock::FdSetRemove((SOCKET)(fd), (fd_set*)(set))
#define FD_ISSET(fd, set) __WSAFDIsSet((SOCKET)(fd), (fd_set*)(set))

typedef struct timeval TIMEVAL, *PTIMEVAL, *LPTIMEVAL;

// -------------------------------------------------------------------------------------
// ioctlsocket commands, with the values Windows builds from its _IOR/_IOW macros.

#undef FIONREAD
#undef FIONBIO
#undef FIOASYNC
#undef SIOCATMARK
#define FIONREAD ((long)(LONG)0x4004667FU)
#define FIONBIO ((long)(LONG)0x8004667EU)
#define FIOASYNC ((long)(LONG)0x8004667DU)
#define SIOCATMARK ((long)(LONG)0x40047307U)

// -------------------------------------------------------------------------------------
// Addresses, options and flags.

#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST ((ULONG)0xffffffff)
#define INADDR_NONE 0xffffffff
#define ADDR_ANY INADDR_ANY

#define SOMAXCONN 0x7fffffff
#define SOMAXCONN_HINT(b) (-(b))

#define SO_DEBUG 0x0001
#define SO_ACCEPTCONN 0x0002
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_DONTROUTE 0x0010
#define SO_BROADCAST 0x0020
#define SO_USELOOPBACK 0x0040
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_DONTLINGER ((int)(~SO_LINGER))
#define SO_EXCLUSIVEADDRUSE ((int)(~SO_REUSEADDR))
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_SNDLOWAT 0x1003
#define SO_RCVLOWAT 0x1004
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define SO_BSP_STATE 0x1009
#define SO_GROUP_ID 0x2001
#define SO_GROUP_PRIORITY 0x2002
#define SO_MAX_MSG_SIZE 0x2003
#define SO_CONDITIONAL_ACCEPT 0x3002

#define TCP_NODELAY 0x0001

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_WAITALL 0x8
#define MSG_INTERRUPT 0x10
#define MSG_PUSH_IMMEDIATE 0x20
#define MSG_PARTIAL 0x8000
#define MSG_TRUNC 0x0100
#define MSG_CTRUNC 0x0200
#define MSG_BCAST 0x0400
#define MSG_MCAST 0x0800
#define MSG_MAXIOVLEN 16

#define SD_RECEIVE 0x00
#define SD_SEND 0x01
#define SD_BOTH 0x02

namespace lumora::winsock {

struct linger {
  u_short l_onoff;
  u_short l_linger;
};

// gethostbyname's answer lives in storage of the calling thread until its next call, as
// Windows keeps it.
struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

}  // namespace lumora::winsock

using lumora::winsock::linger;
using lumora::winsock::hostent;

typedef struct linger LINGER, *PLINGER, *LPLINGER;
typedef struct hostent HOSTENT, *PHOSTENT, *LPHOSTENT;
#define h_addr h_addr_list[0]

// -------------------------------------------------------------------------------------
// Error codes, as WSAGetLastError reports them.

#ifndef WSABASEERR
#define WSABASEERR 10000
#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAEINPROGRESS 10036L
#define WSAEALREADY 10037L
#define WSAENOTSOCK 10038L
#define WSAEDESTADDRREQ 10039L
#define WSAEMSGSIZE 10040L
#define WSAEPROTOTYPE 10041L
#define WSAENOPROTOOPT 10042L
#define WSAEPROTONOSUPPORT 10043L
#define WSAESOCKTNOSUPPORT 10044L
#define WSAEOPNOTSUPP 10045L
#define WSAEPFNOSUPPORT 10046L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAENETRESET 10052L
#define WSAECONNABORTED 10053L
#define WSAECONNRESET 10054L
#define WSAENOBUFS 10055L
#define WSAEISCONN 10056L
#define WSAENOTCONN 10057L
#define WSAESHUTDOWN 10058L
#define WSAETOOMANYREFS 10059L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAELOOP 10062L
#define WSAENAMETOOLONG 10063L
#define WSAEHOSTDOWN 10064L
#define WSAEHOSTUNREACH 10065L
#define WSAENOTEMPTY 10066L
#define WSAEPROCLIM 10067L
#define WSAEUSERS 10068L
#define WSAEDQUOT 10069L
#define WSAESTALE 10070L
#define WSAEREMOTE 10071L
#define WSASYSNOTREADY 10091L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAEDISCON 10101L
#define WSAENOMORE 10102L
#define WSAECANCELLED 10103L
#define WSAEINVALIDPROCTABLE 10104L
#define WSAEINVALIDPROVIDER 10105L
#define WSAEPROVIDERFAILEDINIT 10106L
#define WSASYSCALLFAILURE 10107L
#define WSASERVICE_NOT_FOUND 10108L
#define WSATYPE_NOT_FOUND 10109L
#define WSA_E_NO_MORE 10110L
#define WSA_E_CANCELLED 10111L
#define WSAEREFUSED 10112L
#define WSAHOST_NOT_FOUND 11001L
#define WSATRY_AGAIN 11002L
#define WSANO_RECOVERY 11003L
#define WSANO_DATA 11004L
#endif
#define WSANO_ADDRESS WSANO_DATA

#define WSA_IO_PENDING 997L
#define WSA_IO_INCOMPLETE 996L
#define WSA_INVALID_HANDLE 6L
#define WSA_INVALID_PARAMETER 87L
#define WSA_NOT_ENOUGH_MEMORY 8L
#define WSA_OPERATION_ABORTED 995L

#define h_errno WSAGetLastError()
#define HOST_NOT_FOUND WSAHOST_NOT_FOUND
#define TRY_AGAIN WSATRY_AGAIN
#define NO_RECOVERY WSANO_RECOVERY
#define NO_DATA WSANO_DATA
#define NO_ADDRESS WSANO_ADDRESS

// -------------------------------------------------------------------------------------
// Startup data.

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

// The 64-bit Windows layout (the counts and the vendor pointer come first).
typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

// Protocol descriptions are not provided; the calls that take one accept NULL only.
typedef struct _WSAPROTOCOL_INFOA WSAPROTOCOL_INFOA, *LPWSAPROTOCOL_INFOA;
typedef unsigned int GROUP;

#define WSA_FLAG_OVERLAPPED 0x01
#define WSA_FLAG_MULTIPOINT_C_ROOT 0x02
#define WSA_FLAG_MULTIPOINT_C_LEAF 0x04
#define WSA_FLAG_MULTIPOINT_D_ROOT 0x08
#define WSA_FLAG_MULTIPOINT_D_LEAF 0x10
#define WSA_FLAG_ACCESS_SYSTEM_SECURITY 0x40
#define WSA_FLAG_NO_HANDLE_INHERIT 0x80

// -------------------------------------------------------------------------------------
// Event objects and network events.

typedef HANDLE WSAEVENT, *LPWSAEVENT;
#define WSA_INVALID_EVENT ((WSAEVENT)NULL)
#define WSA_MAXIMUM_WAIT_EVENTS 64
#define WSA_WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define WSA_WAIT_EVENT_0 ((DWORD)0x00000000L)
#define WSA_WAIT_IO_COMPLETION ((DWORD)0x000000C0L)
#define WSA_WAIT_TIMEOUT ((DWORD)258L)
#define WSA_INFINITE ((DWORD)0xFFFFFFFF)

#define FD_READ_BIT 0
#define FD_READ (1 << FD_READ_BIT)
#define FD_WRITE_BIT 1
#define FD_WRITE (1 << FD_WRITE_BIT)
#define FD_OOB_BIT 2
#define FD_OOB (1 << FD_OOB_BIT)
#define FD_ACCEPT_BIT 3
#define FD_ACCEPT (1 << FD_ACCEPT_BIT)
#define FD_CONNECT_BIT 4
#define FD_CONNECT (1 << FD_CONNECT_BIT)
#define FD_CLOSE_BIT 5
#define FD_CLOSE (1 << FD_CLOSE_BIT)
#define FD_QOS_BIT 6
#define FD_QOS (1 << FD_QOS_BIT)
#define FD_GROUP_QOS_BIT 7
#define FD_GROUP_QOS (1 << FD_GROUP_QOS_BIT)
#define FD_ROUTING_INTERFACE_CHANGE_BIT 8
#define FD_ROUTING_INTERFACE_CHANGE (1 << FD_ROUTING_INTERFACE_CHANGE_BIT)
#define FD_ADDRESS_LIST_CHANGE_BIT 9
#define FD_ADDRESS_LIST_CHANGE (1 << FD_ADDRESS_LIST_CHANGE_BIT)
#define FD_MAX_EVENTS 10
#define FD_ALL_EVENTS ((1 << FD_MAX_EVENTS) - 1)

typedef struct _WSANETWORKEVENTS {
  LONG lNetworkEvents;
  int iErrorCode[FD_MAX_EVENTS];
} WSANETWORKEVENTS, *LPWSANETWORKEVENTS;

// Overlapped I/O is not provided: the calls that take an overlapped structure accept NULL
// only and fail with WSAEOPNOTSUPP otherwise.
typedef OVERLAPPED WSAOVERLAPPED, *LPWSAOVERLAPPED;
typedef void(CALLBACK* LPWSAOVERLAPPED_COMPLETION_ROUTINE)(DWORD dwError, DWORD cbTransferred,
                                                          LPWSAOVERLAPPED lpOverlapped,
                                                          DWORD dwFlags);

// -------------------------------------------------------------------------------------
// Byte order. Windows declares u_long for the 32-bit forms; ULONG is that width here.

inline u_short WSAAPI htons(u_short hostshort) { return __builtin_bswap16(hostshort); }
inline u_short WSAAPI ntohs(u_short netshort) { return __builtin_bswap16(netshort); }
inline ULONG WSAAPI htonl(ULONG hostlong) { return __builtin_bswap32(hostlong); }
inline ULONG WSAAPI ntohl(ULONG netlong) { return __builtin_bswap32(netlong); }

// -------------------------------------------------------------------------------------
// Functions.

int WSAAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSAAPI WSACleanup(void);
// The same per-thread value as GetLastError/SetLastError, as on Windows.
int WSAAPI WSAGetLastError(void);
void WSAAPI WSASetLastError(int iError);

// Sockets are close-on-exec, and AF_INET6 sockets are v6-only until IPV6_V6ONLY says
// otherwise, as Windows makes them. The SOCKET is the Linux descriptor itself, so a socket
// obtained elsewhere in the process (a WinINet request's) works with these calls.
SOCKET WSAAPI socket(int af, int type, int protocol);
SOCKET WSAAPI WSASocketA(int af, int type, int protocol, LPWSAPROTOCOL_INFOA lpProtocolInfo,
                         GROUP g, DWORD dwFlags);
int WSAAPI bind(SOCKET s, const struct sockaddr* name, int namelen);
int WSAAPI listen(SOCKET s, int backlog);
SOCKET WSAAPI accept(SOCKET s, struct sockaddr* addr, int* addrlen);
int WSAAPI connect(SOCKET s, const struct sockaddr* name, int namelen);
int WSAAPI shutdown(SOCKET s, int how);
// Also ends, with WSAEINTR, a recv, recvfrom or accept blocked on the socket in another
// thread, as Windows does.
int WSAAPI closesocket(SOCKET s);
int WSAAPI ioctlsocket(SOCKET s, long cmd, u_long* argp);
int WSAAPI ioctlsocket(SOCKET s, long cmd, ULONG* argp);
int WSAAPI getsockname(SOCKET s, struct sockaddr* name, int* namelen);
int WSAAPI getpeername(SOCKET s, struct sockaddr* name, int* namelen);
int WSAAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int WSAAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);

// Sends never raise SIGPIPE. A datagram larger than the receive buffer fills the buffer and
// fails with WSAEMSGSIZE; a blocking call that runs into SO_RCVTIMEO or SO_SNDTIMEO fails
// with WSAETIMEDOUT.
int WSAAPI send(SOCKET s, const char* buf, int len, int flags);
int WSAAPI recv(SOCKET s, char* buf, int len, int flags);
int WSAAPI sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to,
                  int tolen);
int WSAAPI recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from,
                    int* fromlen);
int WSAAPI WSASend(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                   LPDWORD lpNumberOfBytesSent, DWORD dwFlags, LPWSAOVERLAPPED lpOverlapped,
                   LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
int WSAAPI WSASendTo(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                     LPDWORD lpNumberOfBytesSent, DWORD dwFlags, const struct sockaddr* lpTo,
                     int iTolen, LPWSAOVERLAPPED lpOverlapped,
                     LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
int WSAAPI WSARecv(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                   LPDWORD lpNumberOfBytesRecvd, LPDWORD lpFlags, LPWSAOVERLAPPED lpOverlapped,
                   LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
int WSAAPI WSARecvFrom(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                       LPDWORD lpNumberOfBytesRecvd, LPDWORD lpFlags, struct sockaddr* lpFrom,
                       LPINT lpFromlen, LPWSAOVERLAPPED lpOverlapped,
                       LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);

// nfds is ignored; a NULL time-out blocks. A failed non-blocking connect shows in the
// exception set only, as on Windows.
int WSAAPI select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                  const struct timeval* timeout);

int WSAAPI gethostname(char* name, int namelen);
struct hostent* WSAAPI gethostbyname(const char* name);

ULONG WSAAPI inet_addr(const char* cp);
// The text lives in storage of the calling thread until its next call.
char* WSAAPI inet_ntoa(struct in_addr in);

INT WSAAPI WSAAddressToStringA(LPSOCKADDR lpsaAddress, DWORD dwAddressLength,
                               LPWSAPROTOCOL_INFOA lpProtocolInfo, LPSTR lpszAddressString,
                               LPDWORD lpdwAddressStringLength);
INT WSAAPI WSAStringToAddressA(LPSTR AddressString, INT AddressFamily,
                               LPWSAPROTOCOL_INFOA lpProtocolInfo, LPSOCKADDR lpAddress,
                               LPINT lpAddressLength);

// Event objects are the platform's manual-reset events: a WSAEVENT is a HANDLE that every
// wait function accepts, beside events, threads and timers.
WSAEVENT WSAAPI WSACreateEvent(void);
BOOL WSAAPI WSACloseEvent(WSAEVENT hEvent);
BOOL WSAAPI WSASetEvent(WSAEVENT hEvent);
BOOL WSAAPI WSAResetEvent(WSAEVENT hEvent);
// Ties the socket's network events to the event and makes the socket non-blocking. Several
// sockets may share one event. An accepted socket inherits the selection of its listener.
// FD_READ is recorded again after a recv or recvfrom that leaves data, FD_ACCEPT after an
// accept that leaves connections, FD_WRITE after a send that failed with WSAEWOULDBLOCK.
int WSAAPI WSAEventSelect(SOCKET s, WSAEVENT hEventObject, long lNetworkEvents);
int WSAAPI WSAEnumNetworkEvents(SOCKET s, WSAEVENT hEventObject,
                                LPWSANETWORKEVENTS lpNetworkEvents);
DWORD WSAAPI WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll,
                                      DWORD dwTimeout, BOOL fAlertable);

#define WSASocket WSASocketA
#define WSAAddressToString WSAAddressToStringA
#define WSAStringToAddress WSAStringToAddressA
