// Feeds a fuzzer's bytes to the library as a server's byte stream: written into one end of a
// socket pair (then closed for writing), read through the library's channel at the other.
#pragma once

#include <gio/gio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "rtsp_channel.h"

class FuzzServerStream {
 public:
  FuzzServerStream(const uint8_t* data, size_t size) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    int buffer = 1 << 20;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    for (size_t done = 0; done < size;) {
      const ssize_t wrote = write(pair[0], data + done, size - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
    shutdown(pair[0], SHUT_WR);
    peer_ = pair[0];
    GSocket* socket = g_socket_new_from_fd(pair[1], nullptr);
    if (socket == nullptr) {
      close(pair[1]);
      return;
    }
    channel_ = std::make_unique<lumora_rtsp::RtspChannel>();
    if (channel_->Adopt(socket) != lumora_rtsp::Failure::kNone) channel_.reset();
    g_object_unref(socket);
  }
  ~FuzzServerStream() {
    channel_.reset();
    if (peer_ >= 0) close(peer_);
  }
  lumora_rtsp::RtspChannel* Channel() { return channel_.get(); }

 private:
  int peer_ = -1;
  std::unique_ptr<lumora_rtsp::RtspChannel> channel_;
};
