// Winsock error codes: Linux errno values mapped to the numbers Windows reports, and the
// one way every call here fails (set the thread's last error, return SOCKET_ERROR).
#pragma once

#include <winsock2.h>

namespace lumora::winsock {

int WsaErrorFromErrno(int error);

// Sets the thread's last error and returns SOCKET_ERROR.
int Fail(int wsa_error);
// The same, from the current errno.
int FailFromErrno();

}  // namespace lumora::winsock
