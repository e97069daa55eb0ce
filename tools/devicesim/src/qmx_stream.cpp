// The QMX recorder's stream requests: one frame per GET (or 204), composed from the timeline
// or the live clock, with the fault switches applied on the way.
#include <chrono>
#include <cmath>

#include "qmx_impl.h"

namespace devicesim {

namespace {

using Clock = std::chrono::steady_clock;
// Limits the memory held by the served list, which stores whole frames.
constexpr size_t kServedKept = 256;
constexpr const char* kFrameType = "application/octet-stream";

}  // namespace

// Tries the provider, then the configured groups, then filler. It takes the lock itself, so a
// caller must not hold it: the mutex is not recursive.
std::vector<uint8_t> QmxRecorder::Impl::GroupFor(const QmxGroupRequest& request) const {
  QmxGroupProvider source;
  {
    std::lock_guard<std::mutex> guard(lock);
    source = provider;
  }
  // Called on a copy, outside the lock, so a provider may take its time or call recorder methods
  // that lock.
  if (source) return source(request);
  // Groups repeat in order: with 3 of them, frame 7 gets group 1.
  if (!config.groups.empty()) return config.groups[request.frameNumber % config.groups.size()];
  return qmxframes::FillerGroup(request.pictures, 2000, static_cast<uint32_t>(request.frameNumber % 8));
}

// Only describes the frame, so that Break can alter the description before the bytes are written
// again. Call it without the lock, as GroupFor may take it.
qmxframes::QmxFrameSpec QmxRecorder::Impl::FrameSpec(const QmxAnswer& answer) const {
  qmxframes::QmxFrameSpec spec;
  spec.flags = answer.flags;
  spec.frameNumber = static_cast<uint64_t>(answer.frame);
  // The rate is stored in millionths, 12.5 pictures a second as 12500000, unless rateField
  // replaces it.
  spec.pictureRate = config.rateField.value_or(static_cast<uint32_t>(std::llround(config.picturesPerSecond * 1e6)));
  spec.text = config.text;
  std::vector<QmxPictureTime> times;
  if (answer.kind == QmxAnswer::Kind::kLive) {
    // Live pictures carry the recorder's clock, a local time counted as if it were UTC.
    const auto now = static_cast<uint32_t>(std::time(nullptr));
    for (int i = 0; i < timeline.PicturesPerFrame(); ++i) {
      // Numbers run on from frame to frame and wrap at 256: with 4 pictures a frame, frame 3
      // starts at 12 and frame 64 at 0 again.
      times.push_back({now, static_cast<uint8_t>((answer.frame * timeline.PicturesPerFrame() + i) % 256)});
    }
  } else {
    times = timeline.PicturesOf(answer.frame);
  }
  for (const QmxPictureTime& time : times) spec.entries.push_back({time.seconds, time.number, config.entryFlags, config.unit});
  if (config.content == QmxContent::kJpeg) {
    spec.coding = qmxframes::kCodingJpeg;
    spec.data = pictures[static_cast<size_t>(answer.frame) % pictures.size()];
  } else {
    QmxGroupRequest request;
    request.frameNumber = spec.frameNumber;
    request.pictures = timeline.PicturesPerFrame();
    request.live = answer.kind == QmxAnswer::Kind::kLive;
    request.firstSeconds = times.front().seconds;
    spec.data = GroupFor(request);
  }
  return spec;
}

// Most cases damage the description and let the final write turn it into bytes; junk fills the
// bytes directly and returns before that write.
void QmxRecorder::Impl::Break(qmxframes::QmxFrameSpec* spec, std::vector<uint8_t>* bytes) const {
  switch (faults.garbage.load()) {
    case QmxGarbage::kNotJ:
      spec->tag = 'X';
      break;
    case QmxGarbage::kLengthPastBody:
      // Claims 1000 bytes more than the header, entries and data add up to.
      spec->totalLength = static_cast<uint32_t>(qmxframes::kHeaderSize + qmxframes::kEntrySize * spec->entries.size() +
                                                spec->data.size() + 1000);
      break;
    // Repeats the last entry until there are 12; a frame that has that many already stays as it
    // is.
    case QmxGarbage::kTooManyPictures:
      while (spec->entries.size() < 12) spec->entries.push_back(spec->entries.back());
      break;
    case QmxGarbage::kCutGroup:
      spec->data.resize(spec->data.size() / 2);
      break;
    case QmxGarbage::kJunk: {
      bytes->assign(300, 0);
      // Seeded from the frame number, so the same frame gives the same junk on every run.
      uint32_t state = static_cast<uint32_t>(spec->frameNumber) * 2654435761u + 1;
      for (uint8_t& byte : *bytes) byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
      (*bytes)[0] = 'Z';
      return;
    }
  }
  *bytes = qmxframes::WriteQmxFrame(*spec);
}

// Call it without the lock. The body is written after this function has returned, so the writer
// captures its own copies and a shared pointer to the bytes, nothing that lives on this stack.
void QmxRecorder::Impl::ServeFrame(const std::string& uid, const std::string& path, const QmxAnswer& answer,
                                   httplib::Response& response) {
  qmxframes::QmxFrameSpec spec = FrameSpec(answer);
  std::vector<uint8_t> frame = qmxframes::WriteQmxFrame(spec);
  const uint64_t n = ++framesServed;
  const int garbageEvery = faults.garbageEvery;
  // Counts answers from 1, not frame numbers: a setting of 3 breaks answers 3, 6 and 9, and 0
  // turns it off. The cut below uses the same count.
  const bool broken = garbageEvery > 0 && n % static_cast<uint64_t>(garbageEvery) == 0;
  if (broken) Break(&spec, &frame);
  std::function<void(uint64_t, Clock::time_point)> hook;
  {
    std::lock_guard<std::mutex> guard(lock);
    // Keeps the bytes after any damage, but without the spare bytes added below.
    served.push_back({uid, path, frame, broken});
    if (served.size() > kServedKept) served.pop_front();
    hook = frameHook;
  }
  auto body = std::make_shared<std::string>(frame.begin(), frame.end());
  body->append(config.spareBytes, '\xEE');
  const int cutEvery = faults.cutEvery;
  const bool cut = cutEvery > 0 && n % static_cast<uint64_t>(cutEvery) == 0;
  const uint64_t number = spec.frameNumber;
  // Writes the whole answer in one go: slices on a slow link, a hold or a cut half-way.
  auto write = [this, body, cut, hook, number](httplib::DataSink& sink) {
    const size_t half = body->size() / 2;
    size_t at = 0;
    auto send = [&](size_t to) {
      while (at < to) {
        const int rate = faults.bytesPerSecond;
        // Sends a twentieth of the rate, then sleeps a twentieth of a second: 10000 bytes a second
        // go out as 500 at a time. The minimum of one byte keeps very low rates moving. The rate
        // is read for each slice, so a change takes effect within a frame.
        const size_t slice = rate > 0 ? std::max<size_t>(1, static_cast<size_t>(rate) / 20) : to - at;
        const size_t size = std::min(slice, to - at);
        // Checked before each slice, so a slow transfer does not hold up a stop.
        if (front.Stopping() || !sink.write(body->data() + at, size)) return false;
        at += size;
        if (rate > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return true;
    };
    // The first half goes out before a cut or a hold, so the client is left with a partial frame.
    if (!send(half)) return false;
    if (cut) return false;  // the connection drops in the middle of the frame
    while (faults.stall && !front.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!send(body->size())) return false;
    // Reached only when the whole body has been written, so a cut frame never calls the hook.
    if (hook) hook(number, Clock::now());
    return true;
  };
  switch (config.bodyLength) {
    case QmxBodyLength::kContentLength:
      // The writer sends everything in the first call, so a call at a later offset is refused
      // rather than sending the frame again.
      response.set_content_provider(body->size(), kFrameType,
                                    [write](size_t offset, size_t, httplib::DataSink& sink) { return offset == 0 && write(sink); });
      break;
    case QmxBodyLength::kChunked:
    case QmxBodyLength::kUntilClose: {
      auto provider = [write](size_t offset, httplib::DataSink& sink) {
        if (offset != 0 || !write(sink)) return false;
        // Tells the library that the body is complete; with no length given, it would otherwise
        // ask for more.
        sink.done();
        return true;
      };
      if (config.bodyLength == QmxBodyLength::kChunked) {
        response.set_chunked_content_provider(kFrameType, provider);
      } else {
        // Neither a length nor chunks: the end of the connection ends the frame.
        response.set_header("Connection", "close");
        response.set_content_provider(kFrameType, provider);
      }
      break;
    }
  }
}

void QmxRecorder::Impl::RegisterStreamRoutes(httplib::Server& server) {
  for (const bool live : {true, false}) {
    const char* path = live ? QmxPaths::kLiveStream : QmxPaths::kPlayStream;
    server.Get(path, [this, live, path](const httplib::Request& request, httplib::Response& response) {
      QmxAnswer answer;
      {
        // Released before ServeFrame, which locks again. Finding the session and moving it on
        // happen under one hold, so two requests cannot take the same step.
        std::lock_guard<std::mutex> guard(lock);
        QmxSession* session = CheckedSessionLocked(request, response);
        if (session == nullptr) return;
        // With noFrames set the session is not advanced, so playback later goes on from the same
        // place.
        if (!faults.noFrames) answer = NextQmxAnswer(live, timeline, config.fastSkipFactor, session);
      }
      if (answer.kind == QmxAnswer::Kind::kNone) {
        response.status = 204;
        return;
      }
      // The UID is read from the request again because the session may be erased once the lock is
      // released.
      ServeFrame(UidOf(request), path, answer, response);
    });
  }
}

}  // namespace devicesim
