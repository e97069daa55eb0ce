// Uploads: a body streamed with SendRequestEx / Write / EndRequest as it is written, and a
// whole body given to SendRequest.
#include <gtest/gtest.h>

#include <future>

#include "inet_exchange.h"
#include "raw_tcp_server.h"

namespace {

using namespace std::chrono;
using inet_test::Exchange;
using inet_test::OpenRequest;
using inet_test::RawTcpServer;

// The letters repeat every 26 bytes, so a lost or repeated piece shifts what follows: 4096 % 26 is
// 14, so leaving out one 4096-byte write would put the later letters 14 places off and fail the
// comparison.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

// Gives 0 when the field is absent, which makes the sink expect no body. The 16 skips
// "Content-Length: ", and stoul stops at the line end. The search is case-sensitive.
size_t ContentLength(const std::string& head) {
  auto at = head.find("Content-Length: ");
  return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
}

// Records the head, tells when the first bytes of the body are in, takes the rest and
// answers 200 once the declared length has arrived.
struct UploadSink {
  // A promise can be fulfilled only once, so one sink serves one connection.
  std::promise<std::string> head;
  std::promise<void> firstBytes;
  std::promise<std::string> body;
  // With 0 the firstBytes promise is fulfilled as soon as the head is in.
  size_t firstBytesSize = 0;

  void Serve(int fd) {
    std::string h = inet_test::ReadHead(fd);
    head.set_value(h);
    size_t total = ContentLength(h);
    // The minimum keeps this from waiting for bytes the client never declared, which would block
    // until it closes.
    std::string first = inet_test::ReadExactly(fd, std::min(firstBytesSize, total));
    firstBytes.set_value();
    std::string rest = inet_test::ReadExactly(fd, total - first.size());
    // The body is handed over before the answer goes out, so a client that has seen the status
    // finds the future ready.
    body.set_value(first + rest);
    inet_test::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK");
  }
};

TEST(StreamedUpload, ReachesTheServerAsItIsWrittenAndWhole) {
  const std::string payload = Pattern(300000);
  // Declared before the server so that it is destroyed after it: the server's destructor joins the
  // thread that still uses the sink.
  UploadSink sink;
  sink.firstBytesSize = 1000;
  auto head = sink.head.get_future();
  auto first = sink.firstBytes.get_future();
  auto body = sink.body.get_future();
  RawTcpServer server([&](int fd, const std::atomic<bool>&) { sink.Serve(fd); });

  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/cgi-bin/audio.cgi", "POST",
                           INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_COOKIES);
  ASSERT_TRUE(e.file->AddRequestHeaders("Content-Type: audio/g.726-32k\r\n", HTTP_ADDREQ_FLAG_ADD_IF_NEW));
  // Declares all 300000 bytes up front; the Content-Length check below relies on this number.
  e.file->SendRequestEx(static_cast<DWORD>(payload.size()));
  // Exactly firstBytesSize bytes, so this write alone must satisfy the sink's first read.
  e.file->Write(payload.data(), 1000);
  // The first bytes are at the server before the request is ended: nothing waits for the end.
  ASSERT_EQ(first.wait_for(seconds(10)), std::future_status::ready);
  // 299000 bytes remain: 72 writes of 4096 and a last one of 4088.
  for (size_t at = 1000; at < payload.size(); at += 4096) {
    e.file->Write(payload.data() + at, static_cast<UINT>(std::min<size_t>(4096, payload.size() - at)));
  }
  e.file->EndRequest();
  DWORD status = 0;
  ASSERT_TRUE(e.file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(inet_test::ReadAll(*e.file), "OK");

  ASSERT_EQ(body.wait_for(seconds(10)), std::future_status::ready);
  EXPECT_EQ(body.get(), payload);
  std::string h = head.get();
  EXPECT_EQ(h.rfind("POST /cgi-bin/audio.cgi HTTP/1.1\r\n", 0), 0u) << h;
  EXPECT_NE(h.find("\r\nContent-Length: 300000\r\n"), std::string::npos) << h;
  EXPECT_NE(h.find("\r\nContent-Type: audio/g.726-32k\r\n"), std::string::npos) << h;
  // The sink sends no interim 100 answer, so a client that announced Expect: 100-continue would
  // hold the body back waiting for one.
  EXPECT_EQ(h.find("Expect:"), std::string::npos) << h;
}

TEST(StreamedUpload, RefusesMoreThanTheDeclaredLength) {
  UploadSink sink;
  RawTcpServer server([&](int fd, const std::atomic<bool>&) { sink.Serve(fd); });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/", "POST");
  e.file->SendRequestEx(DWORD{4});
  // The refusal covers the whole write: none of the 8 bytes is sent or counted, since the 4 bytes
  // written next still fit and arrive alone as "four".
  EXPECT_EQ(inet_test::InternetErrorOf([&] { e.file->Write("too long", 8); }),
            static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
  e.file->Write("four", 4);
  e.file->EndRequest();
  DWORD status = 0;
  ASSERT_TRUE(e.file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(sink.body.get_future().get(), "four");
}

TEST(WholeBody, IsSentWithItsLengthAndNoFormContentType) {
  UploadSink sink;
  auto head = sink.head.get_future();
  auto body = sink.body.get_future();
  RawTcpServer server([&](int fd, const std::atomic<bool>&) { sink.Serve(fd); });
  Exchange e = OpenRequest("127.0.0.1", server.Port(), "/set.cgi", "POST");
  std::string form = "brightness=5&contrast=7";
  e.file->SendRequest(nullptr, 0, form.data(), static_cast<DWORD>(form.size()));
  DWORD status = 0;
  ASSERT_TRUE(e.file->QueryInfoStatusCode(status));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(body.get(), form);
  std::string h = head.get();
  // "brightness=5" is 12 characters, "&" 1 and "contrast=7" 10, together 23.
  EXPECT_NE(h.find("\r\nContent-Length: 23\r\n"), std::string::npos) << h;
  EXPECT_EQ(h.find("Content-Type:"), std::string::npos) << h;
}

}  // namespace
