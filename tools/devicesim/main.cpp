// lumora-devicesim: runs the simulated recorder or camera standalone on loopback until it is
// interrupted, and prints the URLs a host configures.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "devicesim/device_simulator.h"
#include "devicesim/qmx_recorder.h"
#include "devicesim/test_pictures.h"

namespace {

// Written by the signal handler and read by the loop in RunUntilInterrupted; volatile sig_atomic_t
// is the plain type that a handler may store to and the interrupted code may read.
volatile sig_atomic_t g_stop = 0;
// Only the flag is set here, because printing, locking or stopping a device is not allowed inside
// a signal handler. The device is stopped by normal code once RunUntilInterrupted has returned.
void OnSignal(int) { g_stop = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: lumora-devicesim [--camera|--recorder|--qmx|--rtp] [--port N] [--host ADDR] [--tls --cert-out FILE]\n"
               "         [--size WxH] [--fps F] [--quality Q] [--pictures N] [--user U] [--password P]\n"
               "         [--key K] [--streams N] [--timing-file FILE] [--jpeg] [--pictures-per-connection N]\n"
               "         [--header-layout spare|filled|alternate] [--close-after-answer]\n"
               "  --fps 0 streams as fast as the client reads. --streams: connections served at once.\n"
               "  --timing-file maps into FILE the write time (monotonic nanoseconds) of each picture, in\n"
               "  slot (its number on its connection) modulo 4096, and the count of pictures written in slot\n"
               "  4096.\n"
               "  --pictures-per-connection N ends each live answer after N pictures and closes it.\n"
               "  --header-layout: two unused bytes behind the frame-header tags, none, or by turns.\n"
               "  --close-after-answer closes each connection once its answer is written (else it is kept\n"
               "  about 1 s for a next request).\n"
               "  --qmx runs a QMX recorder (frames of 4-picture filler groups, or --jpeg pictures) and prints\n"
               "  the receiver's URL settings. --rtp runs a recorder or camera that streams over RTP\n"
               "  (lumora-devicesim --rtp --help lists its options).\n");
}

// Both numbers must convert: "640x480" gives 2 and is accepted, "640" gives 1 and is refused. In
// the second case the width has already been stored, which does no harm because main then prints
// the usage and exits.
bool ParseSize(const char* text, int* width, int* height) { return std::sscanf(text, "%dx%d", width, height) == 2; }

// Leaves *layout as it was when no name matches, so main can call it inside its option test and
// let an unknown name fall through to the usage text.
bool ParseLayout(const std::string& text, devicesim::HeaderLayout* layout) {
  const std::pair<const char*, devicesim::HeaderLayout> names[] = {
      {"spare", devicesim::HeaderLayout::kSpareBytes},
      {"filled", devicesim::HeaderLayout::kTagsFillSegment},
      {"alternate", devicesim::HeaderLayout::kAlternate}};
  for (const auto& [name, value] : names) {
    if (text == name) {
      *layout = value;
      return true;
    }
  }
  return false;
}

// A file of 2^kIndexBits + 1 64-bit slots that another process maps to learn when each picture
// left the device, and how many did.
uint64_t* MapTimingFile(const char* path) {
  // 4096 time slots plus one for the count: 8 * (4096 + 1) = 32776 bytes. A reader has to map the
  // same layout, so kIndexBits is part of the file's format.
  const size_t bytes = sizeof(uint64_t) * ((size_t{1} << devicesim::kIndexBits) + 1);
  const int fd = open(path, O_RDWR | O_CREAT, 0644);
  // The file must have its full length before it is mapped; touching a mapped page that lies
  // wholly behind the end of the file raises SIGBUS.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return nullptr;
  // MAP_SHARED is what lets the other process see the stores; with a private mapping they would
  // stay in this one.
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping holds its own reference to the file, so the descriptor is no longer needed.
  close(fd);
  // mmap reports failure as MAP_FAILED, which is not null; it is turned into null so that the
  // caller has one failure value to test.
  return map == MAP_FAILED ? nullptr : static_cast<uint64_t*>(map);
}

}  // namespace

// Defined in rtp_command.cpp and declared by hand, so a change of its signature must be made in
// both places.
int RunRtpDevice(int argc, char** argv);

// Calls `each` every 50 ms until SIGINT or SIGTERM.
void RunUntilInterrupted(const std::function<void()>& each) {
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  // The flag is looked at once per turn, so a signal takes effect after at most the rest of `each`
  // and one sleep.
  while (!g_stop) {
    each();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The QMX recorder, until interrupted.
int RunQmxRecorder(const devicesim::DeviceConfig& device, bool jpeg) {
  // Starts from the QMX defaults and takes over only the options copied below; the others, such as
  // --tls, --streams or --timing-file, have no effect with --qmx.
  devicesim::QmxRecorderConfig config;
  config.host = device.host;
  config.port = device.port;
  if (!device.user.empty()) config.user = device.user;
  config.password = device.password;
  config.loginKey = device.loginKey;
  config.width = device.width;
  config.height = device.height;
  config.quality = device.quality;
  // --fps 0 does not mean unpaced here: a rate that is not positive leaves the QMX recorder's own
  // default in place.
  if (device.fps > 0) config.picturesPerSecond = device.fps;
  if (jpeg) config.content = devicesim::QmxContent::kJpeg;
  devicesim::QmxRecorder recorder(config);
  if (!recorder.Start()) {
    std::fprintf(stderr, "lumora-devicesim: cannot listen on %s:%d\n", config.host.c_str(), config.port);
    return 1;
  }
  std::printf("simulated QMX recorder on %s (user %s)\n", recorder.BaseUrl().c_str(), config.user.c_str());
  for (const auto& [name, url] : recorder.ReceiverUrls()) std::printf("  %-22s %s\n", name.c_str(), url.c_str());
  // Output to a pipe or file is fully buffered, so without the flush a script that waits for these
  // URLs would see nothing until the program ends.
  std::fflush(stdout);
  RunUntilInterrupted([] {});
  recorder.Stop();
  return 0;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Looked for ahead of the option loop because the RTP device has options of its own, such as
    // --codec, which the loop below would answer with the usage text.
    if (std::strcmp(argv[i], "--rtp") == 0) return RunRtpDevice(argc, argv);
  }
  devicesim::DeviceConfig config;
  bool qmx = false;
  bool jpeg = false;
  config.port = 8080;
  std::string certOut;
  const char* timingFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Null for the last argument. The options that need a value test for this first, so one
    // without its value ends in the usage branch.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Steps over the value and returns it. With "--port 9000" at i = 1, value is argv[2], take()
    // moves i to 2 and the loop goes on at 3. The pointer is into argv and stays valid for the
    // whole run.
    auto take = [&]() { ++i; return value; };
    if (arg == "--camera") {
      config.kind = devicesim::DeviceKind::kCamera;
    } else if (arg == "--recorder") {
      config.kind = devicesim::DeviceKind::kRecorder;
    } else if (arg == "--qmx") {
      qmx = true;
    } else if (arg == "--jpeg") {
      jpeg = true;
    } else if (arg == "--close-after-answer") {
      config.closeAfterAnswer = true;
    } else if (arg == "--tls") {
      config.tls = true;
    } else if (value != nullptr && arg == "--port") {
      config.port = std::atoi(take());
    } else if (value != nullptr && arg == "--host") {
      config.host = take();
    } else if (value != nullptr && arg == "--cert-out") {
      certOut = take();
    } else if (value != nullptr && arg == "--size" && ParseSize(value, &config.width, &config.height)) {
      take();
    } else if (value != nullptr && arg == "--fps") {
      config.fps = std::atof(take());
    } else if (value != nullptr && arg == "--quality") {
      config.quality = std::atoi(take());
    } else if (value != nullptr && arg == "--pictures") {
      config.distinctPictures = std::atoi(take());
    } else if (value != nullptr && arg == "--user") {
      config.user = take();
    } else if (value != nullptr && arg == "--password") {
      config.password = take();
    } else if (value != nullptr && arg == "--streams") {
      config.streams = std::atoi(take());
    } else if (value != nullptr && arg == "--key") {
      config.loginKey = take();
    } else if (value != nullptr && arg == "--timing-file") {
      timingFile = take();
    } else if (value != nullptr && arg == "--pictures-per-connection") {
      config.livePicturesPerConnection = std::atoi(take());
    } else if (value != nullptr && arg == "--header-layout" && ParseLayout(value, &config.headerLayout)) {
      take();
    } else {
      Usage();
      // 2 stands for a wrong command line, 1 for a device that could not be set up.
      return 2;
    }
  }
  // Decided after the loop, so --qmx and --jpeg may stand before or after the options they go
  // with.
  if (qmx) return RunQmxRecorder(config, jpeg);
  devicesim::DeviceSimulator device(config);
  if (timingFile != nullptr) {
    uint64_t* slots = MapTimingFile(timingFile);
    if (slots == nullptr) {
      std::fprintf(stderr, "lumora-devicesim: cannot map %s\n", timingFile);
      return 1;
    }
    // Set before Start so that the first picture is already recorded. The mapping is never
    // released, so the captured pointer outlives the device.
    device.SetPictureWrittenHook([slots](uint32_t number, std::chrono::steady_clock::time_point at) {
      // On Linux steady_clock reads the system-wide monotonic clock, so another process can
      // compare these values with its own readings.
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
      const uint32_t mask = (1u << devicesim::kIndexBits) - 1;
      // Slots are reused after 4096 pictures: number 4097 & 4095 gives slot 1 again.
      __atomic_store_n(&slots[number & mask], static_cast<uint64_t>(ns), __ATOMIC_RELEASE);
      // The count goes up after the time is stored, both with release order, so a reader that
      // loads the new count with acquire order also sees that time. The addition is atomic because
      // connections served at once share this slot.
      __atomic_add_fetch(&slots[mask + 1], 1, __ATOMIC_RELEASE);
    });
  }
  if (!device.Start()) {
    std::fprintf(stderr, "lumora-devicesim: cannot listen on %s:%d\n", config.host.c_str(), config.port);
    return 1;
  }
  // A failed write is only reported; the device keeps running.
  if (!certOut.empty() && !device.WriteCertificatePem(certOut)) {
    std::fprintf(stderr, "lumora-devicesim: cannot write the certificate to %s\n", certOut.c_str());
  }
  const bool camera = config.kind == devicesim::DeviceKind::kCamera;
  std::printf("simulated %s on %s (user %s)\n", camera ? "camera" : "recorder", device.BaseUrl().c_str(),
              device.Config().user.c_str());
  std::printf("  login page   %s\n", device.Url(devicesim::DevicePaths::kLoginPage).c_str());
  std::printf("  login        %s\n", device.Url(devicesim::DevicePaths::kLogin).c_str());
  std::printf("  settings     %s\n", device.Url(devicesim::DevicePaths::kSettings).c_str());
  std::printf("  live start   %s\n", device.Url(devicesim::DevicePaths::kLiveStart).c_str());
  std::printf("  live stream  %s?CAM=1\n", device.Url(devicesim::DevicePaths::kLiveStream).c_str());
  std::printf("  live stop    %s\n", device.Url(devicesim::DevicePaths::kLiveStop).c_str());
  // The two branches list the same paths that RegisterCommandRoutes sets up for each kind of
  // device, and have to change along with it.
  if (camera) {
    std::printf("  camera id    %s?camid_display=1&camid=NAME\n", device.Url(devicesim::DevicePaths::kCameraId).c_str());
    std::printf("  black/white  %s?black_white=auto\n", device.Url(devicesim::DevicePaths::kBlackWhite).c_str());
  } else {
    // The stream URL above serves playback pictures while the session plays.
    const std::string play = device.Url(devicesim::DevicePaths::kPlay);
    std::printf("  play time    %s?PLAYCMD=PLAY&TIMEF=YYMMDDhhmmsscc\n", play.c_str());
    std::printf("  play latest  %s?PLAYCMD=LATEST\n", play.c_str());
    std::printf("  forward      %s?PLAYCMD=FORWARD   (BACKWARD, FF&STEP=n, FB&STEP=n, SMOOTH=ON)\n", play.c_str());
    std::printf("  next/prev    %s?PLAYCMD=NEXT&TIMEF=YYMMDDhhmmsscc   (PREV, FROMPIC, FROMPICALT)\n", play.c_str());
    std::printf("  play rate    %s?PLAYCMD=SETRATE&RATE=R\n", play.c_str());
    std::printf("  stop play    %s?PLAYCMD=STOP\n", play.c_str());
    std::printf("  play mode    %s?PLAYCMD=MODE\n", play.c_str());
    std::printf("  mask         %s?MASK=M\n", device.Url(devicesim::DevicePaths::kMask).c_str());
  }
  std::fflush(stdout);
  // This thread has nothing to do but wait for the signal, hence the empty callback.
  RunUntilInterrupted([] {});
  device.Stop();
  return 0;
}
