// Throughput of CHttpFile::Read on a never-ending multipart picture stream over loopback,
// beside ffmpeg's HTTP reader on the same stream in the same run. Prints; asserts nothing.
//
// The server writes parts of about 100 KB (a JPEG picture) as fast as the socket takes them.
// ffmpeg copies a fixed number of parts to its null muxer; its start-up cost is measured
// with a short run and taken off.
#include <afxinet.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A loopback server thread writes one prebuilt multipart part over and over, and two benchmarks
// drain it, one in this process and one by launching ffmpeg. Each benchmark starts a server of its
// own and leaves its rate in a global. After both have run, main compares the two globals, so the
// ratio needs both benchmarks to finish in the same process.
constexpr size_t kPartBody = 100 * 1024;

// A real JPEG picture of about 100 KB made by ffmpeg, since ffmpeg's reader probes the
// parts it copies; bytes of that size with JPEG markers when ffmpeg is missing.
std::string PictureBytes() {
  std::string picture;
  if (FILE* pipe = popen("ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1440x1080:rate=1 "
                         "-frames:v 1 -q:v 2 -f mjpeg - 2>/dev/null",
                         "r")) {
    char buffer[65536];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) picture.append(buffer, n);
    pclose(pipe);
  }
  // Output of 1000 bytes or less counts as a failed ffmpeg run. The fallback then has a two-byte
  // start marker, 102396 filler bytes and a two-byte end marker, 102400 in all.
  if (picture.size() > 1000) return picture;
  picture = "\xFF\xD8";
  for (size_t i = 2; i + 2 < kPartBody; ++i) picture += static_cast<char>(i * 7);
  return picture + "\xFF\xD9";
}

std::string PartBytes() {
  // Being static, the picture is made once per process, so later servers don't launch ffmpeg
  // again.
  static const std::string picture = PictureBytes();
  return "--frame\r\nContent-Type: image/jpeg\r\nContent-Length: " + std::to_string(picture.size()) + "\r\n\r\n" +
         picture + "\r\n";
}

// Serves the stream to every connection until it goes or the server stops.
class StreamServer {
 public:
  StreamServer() : part_(PartBytes()) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one; getsockname below reads it
    // back.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  // The order matters: once the acceptor is joined, no connection or worker can be added. Shutting
  // the sockets down then wakes workers blocked in send or recv, and descriptors are closed only
  // after the joins, so no worker can touch a reused number.
  ~StreamServer() {
    stopping_ = true;
    acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : connections_) shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : workers_) t.join();
    for (int fd : connections_) close(fd);
    close(listener_);
  }

  int Port() const { return port_; }
  size_t PartSize() const { return part_.size(); }

 private:
  void AcceptLoop() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms timeout lets the loop notice stopping_ even when nobody connects.
      if (poll(&p, 1, 50) <= 0) continue;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.push_back(fd);
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    // The request is read byte by byte up to its blank line; its contents are ignored, so any path
    // gets the stream.
    char c;
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) head += c;
    std::string answer =
        "HTTP/1.0 200 OK\r\nConnection: close\r\nContent-Type: multipart/x-mixed-replace; boundary=frame\r\n\r\n";
    if (!SendAll(fd, answer)) return;
    while (!stopping_ && SendAll(fd, part_)) {
    }
  }

  // Loops because send may take only part of the data. MSG_NOSIGNAL makes a departed client show
  // up as a false return instead of a SIGPIPE that would end the process.
  static bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  std::string part_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// Rates in units of 1e6 bytes per second; zero means that benchmark produced no figure. The
// framework may call a benchmark function several times while settling on an iteration count, and
// the last call's value stays.
double g_readMBps = 0;
double g_ffmpegMBps = 0;

void BM_CHttpFileRead(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the file, connection and session that use
  // it.
  StreamServer server;
  CInternetSession session("Vanta Lumora", 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                           INTERNET_FLAG_DONT_CACHE);
  std::unique_ptr<CHttpConnection> connection(
      session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port())));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/video.cgi", nullptr, 1,
                                                          nullptr, nullptr,
                                                          INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES));
  file->SendRequest();
  std::vector<char> buffer(static_cast<size_t>(state.range(0)));
  size_t total = 0;
  auto start = std::chrono::steady_clock::now();
  // Read may return less than the buffer holds, so the returned counts are summed, not the buffer
  // sizes.
  for (auto _ : state) total += file->Read(buffer.data(), static_cast<UINT>(buffer.size()));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(static_cast<int64_t>(total));
  g_readMBps = total / seconds / 1e6;
  state.counters["MB/s"] = g_readMBps;
  file->Close();
}
BENCHMARK(BM_CHttpFileRead)->Arg(64 * 1024)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

double RunFfmpeg(int port, int parts) {
  std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -f mpjpeg -i http://127.0.0.1:" +
                        std::to_string(port) + "/video.cgi -frames:v " + std::to_string(parts) +
                        " -c copy -f null - > /dev/null 2>&1";
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A negative value marks failure, which no measured time can be.
  return status == 0 ? seconds : -1;
}

void BM_FfmpegHttpRead(benchmark::State& state) {
  if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) {
    state.SkipWithError("ffmpeg is not installed");
    return;
  }
  StreamServer server;
  const int parts = static_cast<int>(state.range(0));
  constexpr int kStartupParts = 10;
  size_t total = 0;
  double readingSeconds = 0;
  for (auto _ : state) {
    double shortRun = RunFfmpeg(server.Port(), kStartupParts);
    // Both runs include start-up and the first 10 parts, so the difference covers just the
    // requested parts: with 5000, the long run copies 5010. If the runs take 1.2 s and 0.2 s, 1.0
    // s is charged to the 5000.
    double longRun = RunFfmpeg(server.Port(), parts + kStartupParts);
    if (shortRun < 0 || longRun < 0) {
      state.SkipWithError("ffmpeg failed to read the stream");
      return;
    }
    // The floor keeps timing noise from giving a zero or negative time, which would spoil the
    // division below.
    double seconds = std::max(longRun - shortRun, 1e-6);
    state.SetIterationTime(seconds);
    readingSeconds += seconds;
    // PartSize includes the boundary and part headers, matching the Read side, which also counts
    // the raw multipart bytes.
    total += static_cast<size_t>(parts) * server.PartSize();
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
  g_ffmpegMBps = total / readingSeconds / 1e6;
  state.counters["MB/s"] = g_ffmpegMBps;
}
// UseManualTime makes the framework report the time set by SetIterationTime, not the loop's own,
// which would include both start-ups.
BENCHMARK(BM_FfmpegHttpRead)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Either rate stays zero if its benchmark was filtered out or skipped, and then no ratio is
  // printed.
  if (g_readMBps > 0 && g_ffmpegMBps > 0) {
    std::printf("multipart stream over loopback: CHttpFile::Read %.0f MB/s, ffmpeg HTTP reader %.0f MB/s, "
                "ratio %.2f\n",
                g_readMBps, g_ffmpegMBps, g_readMBps / g_ffmpegMBps);
  }
  return 0;
}
