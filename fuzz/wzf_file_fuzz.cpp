// The WZF parser on arbitrary files: the input is a whole recording, opened from memory; when
// it opens, every frame of the frame table is read and built as a single step in both
// directions, and the frames built must be well formed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_order.h"
#include "common/queue_manage.h"
#include "qmx/wzf_reader/wzf_frame_builder.h"

namespace {

// No time passes: single steps never wait.
class StillTicks final : public IWzfTicks {
 public:
  DWORD Now() override { return 1000; }
  void Sleep(DWORD) override {}
};

// A built frame's header must describe it: tag, count of its record, total length.
void CheckFrames(CQueueManage* queue, const CWZfFile& file) {
  for (;;) {
    BYTE* data = nullptr;
    DWORD_PTR size = 0, extra = 0;
    queue->GetData(&data, &size, &extra);
    if (data == nullptr) return;
    if (size < 56 || data[0] != 'J' || ReadBigEndian32(data + 4) != size) __builtin_trap();
    const LONG k = static_cast<LONG>(ReadBigEndian64(data + 8));
    if (k < 0 || k >= file.FrameCount() || data[1] != file.Frame(k).pictureCount) __builtin_trap();
    delete[] data;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // A copy of exactly the input's size, so that the sanitizer sees any read past its end.
  const std::vector<uint8_t> bytes(data, data + size);
  CWZfFile file("fuzz.wzf");
  if (OpenWzfFile(&file, bytes.data(), bytes.size()) != 0) return 0;
  CWzfPosition position;
  position.Attach(&file);
  StillTicks ticks;
  CCritSec lock;
  CWzfFrameBuilder builder(position, ticks, lock);
  CQueueManage queue;
  std::atomic<bool> stop{false};
  for (LONG k = 0; k < file.FrameCount(); ++k) {
    if (file.ReadFrame(k) == 0 && file.FrameLength() != file.Frame(k).length) __builtin_trap();
    if (!position.SetFrame(k)) continue;
    builder.BuildFrames(true, 1, 1.0, 1.0, &queue, stop);
    position.SetFrame(k);
    builder.BuildFrames(true, 1, -1.0, -3.0, &queue, stop);
    CheckFrames(&queue, file);
  }
  // The range setters and a seek through the whole file.
  position.SetRangeEnd(file.GetPictureTime(file.PictureCount() / 2));
  position.SetRangeStart(file.GetPictureTime(file.PictureCount() / 4));
  position.SeekToTime(file.GetEndTime());
  position.AdvancePictures(-1000);
  position.AdvancePictures(1000);
  builder.BuildFrames(true, 1, 1.0, 8.0, &queue, stop);
  CheckFrames(&queue, file);
  return 0;
}
