// What the relay posts: the library's byte stream cut into whole messages (a head and its
// Content-Length body, or one interleaved frame) however the bytes arrive, the POST bodies in
// Base64, the cookie, and the headers and credentials by account mode.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rtp/rtsp/tunnel/relay_request_reader.h"
#include "rtp/rtsp/tunnel/tunnel_headers.h"

namespace {

using Bytes = std::vector<BYTE>;
using Status = CRelayRequestReader::Status;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Interleaved(BYTE channel, size_t length, BYTE fill) {
  Bytes frame = {'$', channel, static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)};
  frame.insert(frame.end(), length, fill);
  return frame;
}

const std::string kOptions = "OPTIONS rtsp://127.0.0.1:40000/test RTSP/1.0\r\nCSeq: 1\r\n\r\n";
const std::string kSetParameter =
    "SET_PARAMETER rtsp://127.0.0.1:40000/test RTSP/1.0\r\nCSeq: 5\r\ncontent-length:  24\r\n"
    "Content-Type: text/parameters\r\n\r\nbarparam: barstuff\r\n\r\n\r\n";
const std::string kAnswer = "RTSP/1.0 200 OK\r\nCSeq: 9\r\nContent-Length: 0\r\n\r\n";

// The messages of `stream` fed in pieces of `piece` bytes.
std::vector<Bytes> Cut(const Bytes& stream, size_t piece) {
  CRelayRequestReader reader;
  std::vector<Bytes> messages;
  for (size_t at = 0; at < stream.size(); at += piece) {
    reader.Append(stream.data() + at, std::min(piece, stream.size() - at));
    Bytes message;
    while (reader.Next(&message) == Status::kMessage) messages.push_back(message);
  }
  EXPECT_EQ(reader.Held(), 0u);
  return messages;
}

TEST(RelayRequestReader, MessagesComeWholeHoweverTheBytesArrive) {
  // A request with a body (whose own blank lines are body bytes), interleaved RTCP glued to
  // it, an answer to a request of the server, a frame of the longest length, line ends
  // between messages.
  const std::vector<Bytes> expected = {Text(kOptions), Text(kSetParameter), Interleaved(1, 52, 0x81),
                                       Text(kAnswer), Interleaved(3, 65535, 0x22), Text(kOptions)};
  Bytes stream;
  for (size_t i = 0; i < expected.size(); ++i) {
    stream.insert(stream.end(), expected[i].begin(), expected[i].end());
    if (i == 3) stream.insert(stream.end(), {'\r', '\n'});
  }
  for (size_t piece : {stream.size(), size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{1000}}) {
    EXPECT_EQ(Cut(stream, piece), expected) << "pieces of " << piece;
  }
}

TEST(RelayRequestReader, RefusesWhatCannotBeFramed) {
  const std::string badLength = "SET_PARAMETER x RTSP/1.0\r\nContent-Length: twelve\r\n\r\n";
  const std::string tooLong = "SET_PARAMETER x RTSP/1.0\r\nContent-Length: 70000\r\n\r\n";
  const std::string noEnd(70000, 'A');
  for (const std::string& text : {badLength, tooLong, noEnd}) {
    CRelayRequestReader reader;
    const Bytes bytes = Text(text);
    reader.Append(bytes.data(), bytes.size());
    Bytes message;
    EXPECT_EQ(reader.Next(&message), Status::kRefused) << text.substr(0, 40);
    EXPECT_EQ(reader.Held(), 0u);
  }
  // Short of its end, a head waits for more.
  CRelayRequestReader reader;
  const Bytes part = Text("OPTIONS rtsp://h/ RTSP/1.0\r\nCSeq: 1\r\n");
  reader.Append(part.data(), part.size());
  Bytes message;
  EXPECT_EQ(reader.Next(&message), Status::kNeedMore);
}

TEST(TunnelHeaders, BasicAuthorizationEndsWithOneLineEnd) {
  // RFC 7617's example: "Aladdin:open sesame".
  EXPECT_EQ(std::string(TunnelAuthorizationHeader("Aladdin", "open sesame")),
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n");
  EXPECT_EQ(std::string(TunnelCookieHeader(-1234567)), "x-sessioncookie:-1234567");
}

TEST(TunnelHeaders, PostBodyIsTheMessageInBase64WithoutLineBreaks) {
  const Bytes three = Text("abc");
  EXPECT_EQ(TunnelPostBody(three.data(), three.size()), "YWJj");
  const Bytes request = Text(kSetParameter);
  const std::string body = TunnelPostBody(request.data(), request.size());
  EXPECT_EQ(body.size(), 4 * ((request.size() + 2) / 3));
  EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos);
}

// Tunnels opened one right after the other (or by two receivers at once) never share a
// cookie, and none is 0, which stands for no tunnel.
TEST(TunnelHeaders, CookiesAreRandomAndNeverZero) {
  std::set<LONG> cookies;
  for (int i = 0; i < 1000; ++i) {
    const LONG cookie = NewTunnelCookie();
    EXPECT_NE(cookie, 0);
    cookies.insert(cookie);
  }
  EXPECT_EQ(cookies.size(), 1000u);
}

struct AccountRow {
  LONG mode;
  bool header;
  bool library;
};

TEST(TunnelHeaders, CredentialsGoWhereTheAccountModeUsesThem) {
  const AccountRow rows[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, true}};
  for (const AccountRow& row : rows) {
    EXPECT_EQ(TunnelSendsBasicHeader(row.mode), row.header) << row.mode;
    EXPECT_EQ(TunnelHandsCredentialsToLibrary(row.mode), row.library) << row.mode;
    const std::vector<CString> get = SecureTunnelHeaders(false, 42, row.mode, "u", "p");
    const std::vector<CString> post = SecureTunnelHeaders(true, 42, row.mode, "u", "p");
    std::vector<std::string> expectedGet = {"Pragma: no-cache", "Cache-Control: no-cache", "x-sessioncookie:42",
                                            "Connection:Keep-Alive", "Accept: application/x-rtsp-tunnelled"};
    std::vector<std::string> expectedPost = expectedGet;
    expectedPost.push_back("Content-Type:application/x-rtsp-tunnelled");
    if (row.header) {
      expectedGet.push_back("Authorization: Basic dTpw\r\n");
      expectedPost.push_back("Authorization: Basic dTpw\r\n");
    }
    EXPECT_EQ(std::vector<std::string>(get.begin(), get.end()), expectedGet) << row.mode;
    EXPECT_EQ(std::vector<std::string>(post.begin(), post.end()), expectedPost) << row.mode;
  }
}

}  // namespace
