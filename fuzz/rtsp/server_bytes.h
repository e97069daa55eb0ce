// Bytes handed to the library as a server's: a loopback TCP connection whose far end the
// caller writes, read through the library's channel at the near end. The channel sends an
// OPTIONS first, as every session does: GStreamer's connection reads answers only once it has
// sent a request. For the fuzz targets and the tests of the message reading.
#pragma once

#include <gio/gio.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "rtsp_channel.h"

class ServerBytes {
 public:
  ServerBytes() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int buffer = 1 << 20;
    setsockopt(client, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) {
      close(listener);
      close(client);
      return;
    }
    server_ = accept(listener, nullptr, nullptr);
    close(listener);
    setsockopt(server_, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    GSocket* socket = g_socket_new_from_fd(client, nullptr);
    if (socket == nullptr) {
      close(client);
      return;
    }
    channel_ = std::make_unique<lumora_rtsp::RtspChannel>();
    GstRTSPMessage options{};
    gst_rtsp_message_init_request(&options, GST_RTSP_OPTIONS, "rtsp://127.0.0.1/");
    if (channel_->Adopt(socket) != lumora_rtsp::Failure::kNone || channel_->Send(&options) != lumora_rtsp::Failure::kNone)
      channel_.reset();
    gst_rtsp_message_unset(&options);
    g_object_unref(socket);
  }
  ~ServerBytes() {
    channel_.reset();
    if (server_ >= 0) close(server_);
  }
  ServerBytes(const ServerBytes&) = delete;
  ServerBytes& operator=(const ServerBytes&) = delete;

  bool Write(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < size;) {
      const ssize_t wrote = write(server_, bytes + done, size - done);
      if (wrote <= 0) return false;
      done += static_cast<size_t>(wrote);
    }
    return true;
  }
  void EndWriting() { shutdown(server_, SHUT_WR); }
  void Close() {
    close(server_);
    server_ = -1;
  }
  int ServerSocket() const { return server_; }
  lumora_rtsp::RtspChannel* Channel() { return channel_.get(); }

 private:
  int server_ = -1;
  std::unique_ptr<lumora_rtsp::RtspChannel> channel_;
};

// The fuzzer's bytes, written whole and the writing side closed.
class FuzzServerStream : public ServerBytes {
 public:
  FuzzServerStream(const uint8_t* data, size_t size) {
    if (Channel() != nullptr && !Write(data, size)) return;
    EndWriting();
  }
};
