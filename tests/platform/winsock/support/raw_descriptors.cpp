/*
 * Forwards to the global-scope system calls, so that Winsock sees none of these operations on the
 * descriptor.
 */
#include "raw_descriptors.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace winsock_test {

int RawUdpSocket() { return ::socket(AF_INET, SOCK_DGRAM, 0); }

void RawClose(int fd) { ::close(fd); }

// Reading the flags first keeps the others set.
void RawSetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace winsock_test
