// Descriptors made and closed around Winsock, as libcurl makes and closes a WinINet request's
// sockets: Linux's own socket(2) and close(2), in a file of their own (the Winsock headers
// and the Linux socket headers do not mix).
#pragma once

namespace winsock_test {

// A UDP socket of Linux's, not made through Winsock; -1 on failure.
int RawUdpSocket();
// close(2), not closesocket.
void RawClose(int fd);
// O_NONBLOCK through fcntl(2), not ioctlsocket.
void RawSetNonBlocking(int fd);

}  // namespace winsock_test
