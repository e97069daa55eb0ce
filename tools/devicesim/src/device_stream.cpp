// The multipart picture stream: one part per picture at the configured rate, each picture
// carrying the device's frame header, with the fault switches applied on the way.
#include <chrono>
#include <random>

#include "device_impl.h"
#include "devicesim/device_picture.h"

namespace devicesim {

namespace {

using Clock = std::chrono::steady_clock;

// State of one stream connection, kept alive by the content provider.
struct StreamState {
  DeviceSimulator::Impl::StreamPlan plan;
  uint32_t sent = 0;   // pictures on this connection
  Clock::time_point start = Clock::now();
  std::mt19937 random{12345};
};

std::string Junk(std::mt19937& random, size_t size) {
  std::string junk(size, '\0');
  // Printable junk without 0xFF, so that no marker or boundary can appear by chance.
  for (char& c : junk) c = static_cast<char>('A' + random() % 26);
  return junk;
}

void WallClockTime(FrameHeader* header) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  header->seconds = static_cast<uint32_t>(ms / 1000);
  header->hundredths = static_cast<uint16_t>((ms % 1000) / 10);
}

}  // namespace

std::vector<uint8_t> DeviceSimulator::Impl::DevicePicture(uint32_t seq, const StreamPlan& plan, uint32_t index) {
  FrameHeader header;
  if (plan.times == PictureTimes::kFromStart) {
    const double fps = config.fps > 0 ? config.fps : 10.0;
    const uint64_t hundredths = plan.startHundredths + static_cast<uint64_t>(index * 100.0 / fps);
    header.seconds = plan.startSeconds + static_cast<uint32_t>(hundredths / 100);
    header.hundredths = static_cast<uint16_t>(hundredths % 100);
  } else if (plan.times != PictureTimes::kSession || !TakePlayPosition(plan.session, &header.seconds, &header.hundredths)) {
    // Live pictures, and the pictures of a session whose playback was stopped meanwhile.
    WallClockTime(&header);
  }
  header.rateTenths = static_cast<uint16_t>(config.fps * 10);
  header.pictureKey = static_cast<uint64_t>(seq) + 1;
  header.blob14 = config.blob14;
  header.blob15 = config.blob15;
  const int oversized = faults.oversizedTagEvery;
  if (oversized > 0 && (index + 1) % static_cast<uint32_t>(oversized) == 0) {
    header.rawTags = {0x00, 0x05, 0x7F, 0xF0, 0x00, 0x01};  // tag 5 claiming 32,752 bytes
  }
  // Each connection draws the pictures in turn from the first, so that its client can tell
  // from the number drawn into them whether it missed one.
  const std::vector<uint8_t>& jpeg = pictures[index % pictures.size()];
  const bool fill = config.headerLayout == HeaderLayout::kTagsFillSegment ||
                    (config.headerLayout == HeaderLayout::kAlternate && seq % 2 == 1);
  return InsertFrameHeader(jpeg, EncodeFrameHeaderTags(header), fill ? 0 : 2);
}

void DeviceSimulator::Impl::ServeStream(httplib::Response& response, const StreamPlan& plan) {
  auto state = std::make_shared<StreamState>();
  state->plan = plan;
  ++openStreams;
  response.set_header("Cache-Control", "no-cache");
  response.set_content_provider(
      MultipartContentType(),
      [this, state](size_t, httplib::DataSink& sink) {
        auto write = [&](const std::string& bytes) {
          const int rate = faults.bytesPerSecond;
          if (rate <= 0) return !stopping && sink.write(bytes.data(), bytes.size());
          // A slow link: 20 slices a second.
          const size_t slice = std::max<size_t>(1, static_cast<size_t>(rate) / 20);
          for (size_t at = 0; at < bytes.size(); at += slice) {
            if (stopping || !sink.write(bytes.data() + at, std::min(slice, bytes.size() - at))) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          return true;
        };
        while ((faults.stall || faults.unresponsive) && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (stopping) return false;
        const bool ended = state->plan.pictures >= 0 && state->sent >= static_cast<uint32_t>(state->plan.pictures);
        // The answer is written whole; a holding device sends nothing more until its client goes.
        auto finish = [&] {
          while (faults.holdAfterAnswer && !stopping && sink.is_writable()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          sink.done();
          return true;
        };
        if (ended && !state->plan.closeDelimiter) return finish();
        const double rate = state->plan.picturesPerSecond;
        if (rate > 0) {
          const auto due = state->start + std::chrono::microseconds(static_cast<int64_t>(state->sent * 1e6 / rate));
          while (Clock::now() < due && !stopping) {
            std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(5)));
          }
        }
        if (ended) {
          if (!write(std::string("--") + kBoundary + "--\r\n")) return false;
          return finish();
        }
        const uint32_t seq = sequence++;
        const uint32_t index = state->sent;
        std::vector<uint8_t> picture = DevicePicture(seq, state->plan, index);
        const int truncate = faults.truncateEvery;
        if (truncate > 0 && (index + 1) % static_cast<uint32_t>(truncate) == 0) picture.resize(picture.size() / 2);
        std::string part = MultipartPart(picture, config.partLength);
        const int garbage = faults.garbageEvery;
        if (garbage > 0 && (index + 1) % static_cast<uint32_t>(garbage) == 0) {
          part = Junk(state->random, 64) + "\r\n--" + kBoundary + "\r\nContent-Type: image/jpeg\r\n\r\n" +
                 Junk(state->random, 300) + "\r\n" + part;
        }
        const int cut = faults.cutAfterPictures;
        if (cut > 0 && index >= static_cast<uint32_t>(cut)) {
          write(part.substr(0, part.size() / 2));
          return false;  // the connection drops in the middle of a part
        }
        if (!write(part)) return false;
        bytesSent += part.size();
        ++state->sent;
        ++picturesSent;
        std::function<void(uint32_t, Clock::time_point)> hook;
        {
          std::lock_guard<std::mutex> guard(lock);
          hook = pictureHook;
        }
        if (hook) hook(index, Clock::now());
        while (faults.holdBoundary && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
      },
      [this](bool) { --openStreams; });
}

}  // namespace devicesim
