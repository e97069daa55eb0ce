// The connection's buffered reader: the same frames and messages however the bytes arrive,
// and the messages it passes over or cannot follow.
#include "rtsp_stream_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_pump.h"

namespace {

using lumora_rtsp::RtspStreamReader;
using Unit = RtspStreamReader::Unit;

// One interleaved unit: '$', a channel byte, the payload's length in two bytes with the high one
// first, then the payload. A payload of 5 bytes gives the length bytes 00 05; 65535 gives ff ff,
// the most this field can hold.
std::string Frame(int channel, const std::string& payload) {
  return std::string("$") + static_cast<char>(channel) + static_cast<char>(payload.size() >> 8) +
         static_cast<char>(payload.size() & 0xff) + payload;
}

// What the reader gave, one line per unit.
std::vector<std::string> ReadAll(const std::string& bytes, size_t chunk) {
  RtspStreamReader reader;
  std::vector<std::string> units;
  // Goes on while bytes are still to be given or the reader holds some, so units completed by the
  // last chunk are read out too. New bytes go in only when Next() has no unit to give, which
  // drains a chunk holding several units first.
  for (size_t at = 0; at < bytes.size() || reader.Buffered() > 0;) {
    int channel = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
    GstRTSPMessage message{};
    const Unit unit = reader.Next(&channel, &data, &size, &message);
    if (unit == Unit::kFrame) {
      units.push_back("frame " + std::to_string(channel) + " " +
                      std::string(reinterpret_cast<const char*>(data), size));
    } else if (unit == Unit::kMessage) {
      guint8* body = nullptr;
      guint length = 0;
      gst_rtsp_message_get_body(&message, &body, &length);
      std::string text = gst_rtsp_message_get_type(&message) == GST_RTSP_MESSAGE_REQUEST ? "request" : "answer";
      text += " cseq " + std::to_string(lumora_rtsp::CSeqOf(&message)) + " session " +
              lumora_rtsp::HeaderOf(&message, GST_RTSP_HDR_SESSION);
      // The body's length counts a closing NUL, so the text is one byte shorter. A last byte that
      // is not NUL shows up as "(no end)" and fails the comparison.
      if (length > 0)
        text += " body " + std::string(reinterpret_cast<const char*>(body), length - 1) +
                (body[length - 1] == '\0' ? "" : " (no end)");
      units.push_back(text);
      // Each turn starts with a fresh message, so what this one holds is released before the turn
      // ends.
      gst_rtsp_message_unset(&message);
    } else if (unit == Unit::kUnreadable) {
      units.push_back("unreadable");
    } else if (unit == Unit::kTooLarge) {
      units.push_back("too large");
      // Nothing after an oversized message is read; without this the loop would go on feeding the
      // rest of the bytes.
      break;
    } else if (at < bytes.size()) {
      size_t room = 0;
      uint8_t* space = reader.Space(chunk, &room);
      // The least of the chunk under test, the room the reader offers and the bytes left, so a
      // large chunk may still go in over several turns.
      const size_t count = std::min({chunk, room, bytes.size() - at});
      bytes.copy(reinterpret_cast<char*>(space), count, at);
      reader.Commit(count);
      at += count;
    } else {
      // All bytes are given and the reader still holds part of a unit. No turn could change that,
      // so the loop has to be left here.
      units.push_back("incomplete");
      break;
    }
  }
  return units;
}

// The empty line after the five-byte body belongs to no message and must give no unit. The frames
// include an empty payload and the largest one.
TEST(RtspStreamReader, TheSameUnitsHoweverTheBytesArrive) {
  const std::string big(65535, 'v');
  const std::string stream =
      Frame(0, "rtp-1") + "RTSP/1.0 200 OK\r\nCSeq: 4\r\nSession: ab12\r\nContent-Length: 5\r\n\r\nv=0\r\n" + "\r\n" +
      Frame(1, "") + Frame(2, big) + "GET_PARAMETER rtsp://cam/live RTSP/1.0\r\nCSeq: 7\r\nSession: ab12\r\n\r\n" +
      Frame(0, "rtp-2");
  const std::vector<std::string> expected = {"frame 0 rtp-1",
                                             "answer cseq 4 session ab12 body v=0\r\n",
                                             "frame 1 ",
                                             "frame 2 " + big,
                                             "request cseq 7 session ab12",
                                             "frame 0 rtp-2"};
  // Chunks of 1 and 3 bytes split the four-byte frame header and the line ends; the last size
  // offers the stream whole.
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{1400}, stream.size()})
    EXPECT_EQ(ReadAll(stream, chunk), expected) << "chunks of " << chunk;
}

// After an unreadable message the reader must find the next one, which means skipping its body as
// well: the "$$$$" of the web answer would otherwise pass for the start of a frame. 1048577 is 1
// MiB plus one byte. The cut frame keeps its four header bytes and two of the five payload bytes.
TEST(RtspStreamReader, MessagesPassedOverOrNotFollowed) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> units;
  } rows[] = {
      {"a header folded over two lines, lines ended by LF alone",
       "RTSP/1.0 200 OK\nCSeq: 2\nSession:\n  folded9\n\n",
       {"answer cseq 2 session folded9"}},
      {"an answer without CSeq, then the one awaited",
       "RTSP/1.0 200 OK\r\nSession: x\r\nContent-Length: 3\r\n\r\nabcRTSP/1.0 200 OK\r\nCSeq: 3\r\n\r\n",
       {"unreadable", "answer cseq 3 session "}},
      {"a web server's answer, body and all",
       "HTTP/1.1 400 Bad Request\r\nContent-Length: 4\r\n\r\n$$$$" + Frame(0, "x"),
       {"unreadable", "frame 0 x"}},
      {"a line that is no start line",
       "garbage here\r\n\r\nRTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n",
       {"unreadable", "answer cseq 1 session "}},
      {"a body beyond 1 MiB", "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: 1048577\r\n\r\n", {"too large"}},
      {"header lines without end", "RTSP/1.0 200 OK\r\nCSeq: 1\r\nX: " + std::string(70000, 'a'), {"too large"}},
      {"a frame cut short", Frame(0, "whole").substr(0, 6), {"incomplete"}},
  };
  for (const auto& row : rows) EXPECT_EQ(ReadAll(row.bytes, 5), row.units) << row.what;
}

}  // namespace
