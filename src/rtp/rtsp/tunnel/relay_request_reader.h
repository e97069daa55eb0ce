// The relay's reader of what the RTSP client library writes to its local connection: it cuts
// the byte stream into whole messages, each to be posted on its own. An RTSP message (a
// request, or an answer to a request of the server) ends after its head's empty line and the
// Content-Length bytes of its body (RFC 2326 section 4.3); interleaved data is '$', a channel
// byte, a 16-bit big-endian length and that many bytes (section 10.12). A message is never cut
// nor glued to the next one, however the bytes arrive.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

class CRelayRequestReader {
 public:
  // The longest message taken (the held first request keeps a 16-bit length).
  static constexpr size_t kMaxMessageBytes = 65535;

  enum class Status {
    kMessage,   // *message holds the next whole message
    kNeedMore,  // no whole message yet
    kRefused,   // the stream cannot be framed (a head without its end in 64 KiB, a message over
                // 65,535 bytes, a Content-Length that is not a number): what is held was dropped
  };

  // Adds bytes read from the connection.
  void Append(const BYTE* data, size_t length);
  // Takes the next whole message, if there is one.
  Status Next(std::vector<BYTE>* message);
  // Drops everything held (a new connection).
  void Clear();
  size_t Held() const { return m_bytes.size() - m_start; }

 private:
  Status NextRtspMessage(std::vector<BYTE>* message);
  Status Take(size_t length, std::vector<BYTE>* message);
  Status Refuse();
  const BYTE* Begin() const { return m_bytes.data() + m_start; }

  std::vector<BYTE> m_bytes;
  size_t m_start = 0;     // the first byte not yet taken
  size_t m_searched = 0;  // bytes of the held head already searched for its end
};
