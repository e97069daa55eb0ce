/*
 * Starts the simulated camera as a child process, learns its port from what it prints, and maps
 * the timing file so that write times can be read straight from memory. PictureClock turns the
 * numbers drawn in the pictures a reader receives into running numbers on the connection and looks
 * each one up in that map. When a step of the start fails the slots stay null, so Ready() has to
 * be checked first; lookups then give 0. Pictures must reach a clock in arrival order, since each
 * number is worked out from the one before.
 */
#include "bench_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "devicesim/test_pictures.h"

namespace bench {

namespace {

constexpr size_t kSlots = size_t{1} << devicesim::kIndexBits;
// One word more than there are slots: the last one holds the count of pictures written, read by
// PicturesWritten().
constexpr size_t kFileBytes = sizeof(uint64_t) * (kSlots + 1);

// readlink does not end the text with a zero, so its returned length sets the path. "/a/bin/bench"
// gives "/a/bin".
std::string OwnFolder() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.find_last_of('/'));
}

}  // namespace

DeviceProcess::DeviceProcess(const DeviceOptions& options) : options_(options) {
  // The process id and the object's address together keep the names of devices alive at the same
  // time apart.
  timingPath_ = "/dev/shm/lumora-bench-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this));
  const std::string program = OwnFolder() + "/lumora-devicesim";
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    const std::string fps = std::to_string(options_.fps);
    const std::string pictures = std::to_string(options_.pictures);
    const std::string quality = std::to_string(options_.quality);
    const std::string streams = std::to_string(options_.streams);
    // Port 0: a free port of the system's choosing, which it prints.
    execl(program.c_str(), "lumora-devicesim", "--camera", "--port", "0", "--size", options_.size.c_str(), "--fps",
          fps.c_str(), "--pictures", pictures.c_str(), "--quality", quality.c_str(), "--streams", streams.c_str(),
          "--timing-file", timingPath_.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the parent's copied output buffers and exit
    // handlers alone.
    _exit(127);
  }
  // With the parent's write end closed, read() sees the end of the output when the child exits
  // early.
  close(fds[1]);
  output_ = fds[0];
  // It makes its pictures, maps the file, listens and prints "simulated camera on http://...".
  std::string text;
  const std::string marker = "simulated camera on http://127.0.0.1:";
  // The newline is needed too: a read may end inside the port, and "80" of "8080" would pass for
  // the whole number.
  auto announced = [&] {
    const size_t at = text.find(marker);
    return at != std::string::npos && text.find('\n', at) != std::string::npos;
  };
  while (pid_ > 0 && !announced()) {
    pollfd wait{output_, POLLIN, 0};
    // The 60 s limit holds for each wait, not for the whole start. A timeout or the end of the
    // output leaves the port unannounced.
    if (poll(&wait, 1, 60000) <= 0) break;
    char buffer[512];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  if (!announced()) return;
  const size_t at = text.find(marker);
  port_ = std::atoi(text.c_str() + at + marker.size());
  const int fd = open(timingPath_.c_str(), O_RDONLY);
  if (fd < 0) return;
  void* map = mmap(nullptr, kFileBytes, PROT_READ, MAP_SHARED, fd, 0);
  // The mapping stays valid once its descriptor is closed.
  close(fd);
  if (map != MAP_FAILED) slots_ = static_cast<const uint64_t*>(map);
}

DeviceProcess::~DeviceProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
  if (slots_ != nullptr) munmap(const_cast<uint64_t*>(slots_), kFileBytes);
  unlink(timingPath_.c_str());
}

std::string DeviceProcess::StreamUrl(bool withCredentials) const {
  return std::string("http://") + (withCredentials ? "admin:80706@" : "") + "127.0.0.1:" + std::to_string(port_) +
         "/cgi-bin/jpeg_live.cgi?CAM=1";
}

uint64_t DeviceProcess::WrittenAt(uint64_t number) const {
  return slots_ == nullptr ? 0 : __atomic_load_n(&slots_[number % kSlots], __ATOMIC_ACQUIRE);
}

uint64_t DeviceProcess::PicturesWritten() const {
  return slots_ == nullptr ? 0 : __atomic_load_n(&slots_[kSlots], __ATOMIC_ACQUIRE);
}

// A count of zero or less becomes 1, because Arrived() divides by it.
PictureClock::PictureClock(const DeviceProcess* device, int distinctPictures)
    : device_(device), distinct_(distinctPictures > 0 ? distinctPictures : 1) {}

// The first picture is the latest one written with its drawn number; each later one the next
// picture with its number after the one before (a reader gets its connection's pictures in
// order, and never misses a whole cycle of them).
void PictureClock::Arrived(int drawn, int64_t nowNs) {
  if (drawn < 0 || drawn >= distinct_) {
    ++unreadable_;
    return;
  }
  ++frames_;
  int64_t number = drawn;
  if (last_ < 0) {
    uint64_t latest = 0;
    // With 128 distinct pictures and 5 drawn, the candidates are slots 5, 133, 261 and so on.
    // Write times after the arrival are passed over; if no slot fits, the drawn number itself
    // stands.
    for (size_t k = static_cast<size_t>(drawn); device_ != nullptr && k < kSlots; k += static_cast<size_t>(distinct_)) {
      const uint64_t at = device_->WrittenAt(k);
      if (at != 0 && at <= static_cast<uint64_t>(nowNs) && at > latest) {
        latest = at;
        number = static_cast<int64_t>(k);
      }
    }
  } else {
    // With 128 distinct pictures, last 126 and 1 drawn, the step is 3: the number is 129 and two
    // pictures were missed. The same number drawn twice running counts as a whole cycle, not as a
    // repeat.
    const int64_t step = ((drawn - last_ % distinct_) % distinct_ + distinct_) % distinct_;
    number = last_ + (step == 0 ? distinct_ : step);
    missed_ += number - last_ - 1;
  }
  last_ = number;
  if (device_ == nullptr) return;
  const uint64_t written = device_->WrittenAt(static_cast<uint64_t>(number));
  const int64_t delay = nowNs - static_cast<int64_t>(written);
  // An empty slot, a write later than the arrival or a delay above 10 s cannot be matched to this
  // picture, so no delay is recorded.
  if (written == 0 || delay < 0 || delay > 10'000'000'000LL) {
    ++unmatched_;
    return;
  }
  delaysMs_.push_back(delay / 1e6);
}

// Sorts its own copy. Of 4 values, a share of 0.5 takes index 2, the third smallest; a share of 1
// is held to the last one. No values give -1.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
  return values[at];
}

}  // namespace bench
