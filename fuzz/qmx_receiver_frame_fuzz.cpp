// The QMX frame as the receiver reads it, on any bytes as one stream reply: the receive cycle
// (the rate field, the first picture time of frames without a rate, the received header
// copy, the pacing wait from the buffer), then the pin's delivered header copy of the queued
// frame and every frame information getter's value of both copies. The first byte picks the
// cycle's settings; the reply comes in one or two reads.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmx/http_receiver/qmx_header_copy.h"
#include "qmx/http_receiver/qmx_receive_cycle.h"

namespace {

class FuzzClock final : public IQmxReceiverClock {
 public:
  DWORD Now() override { return now_ += 3; }
  void Pause(DWORD milliseconds) override { now_ += milliseconds; }

 private:
  DWORD now_ = 0;
};

class OneReply final : public IQmxStreamExchange {
 public:
  OneReply(const uint8_t* data, size_t size, size_t split) : data_(data), size_(size), split_(split) {}
  BOOL Open() override { return TRUE; }
  BOOL ReadBody(BYTE* buffer, DWORD capacity, DWORD* have) override {
    for (size_t part : {split_, size_ - split_}) {
      const size_t room = capacity - *have;
      const size_t n = part < room ? part : room;
      if (n != 0) std::memcpy(buffer + *have, data_ + at_, n);
      at_ += part;
      *have += static_cast<DWORD>(n);
    }
    return TRUE;
  }
  void Close() override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t split_;
  size_t at_ = 0;
};

class Copies final : public IQmxFrameOutlet {
 public:
  void QueueFrame(const BYTE* frame, DWORD length) override {
    queued.assign(frame, frame + length);
    any = true;
  }
  void TakeReceivedHeader(const BYTE* frame) override { received.TakeReceived(frame); }
  std::vector<BYTE> queued;
  bool any = false;
  QmxHeaderCopy received;
};

void ReadEveryGetter(const QmxHeaderCopy& copy) {
  char text[kQmxFrameTextBytes + 1];
  copy.CopyText(text);
  if (std::strlen(text) > kQmxFrameTextBytes) __builtin_trap();
  volatile ULONGLONG sink = copy.FrameNumber() + static_cast<ULONGLONG>(copy.CodingKind()) + copy.TotalLength() +
                            copy.FirstPictureWord() + copy.PictureRate() + copy.FirstPictureUnit() +
                            static_cast<ULONGLONG>(copy.ModeClass() + copy.SkipFactor()) + copy.FirstPictureFlags();
  (void)sink;
  char time[kQmxPictureTimeTextBytes + 8];
  std::memset(time, 'x', sizeof time);
  FormatQmxPictureTime(copy.FirstPictureTime(), nullptr, time);
  const BYTE number = copy.FirstPictureNumber();
  FormatQmxPictureTime(copy.FirstPictureTime(), &number, time);
  if (time[kQmxPictureTimeTextBytes] != 'x') __builtin_trap();  // never past the 24 bytes
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  ++data;
  --size;
  FuzzClock clock;
  CQmxReceiveCycle cycle(clock);
  if (!cycle.BufferMade()) return 0;
  cycle.SetState(kQmxReceiveOpen);
  QmxCycleSettings settings;
  settings.retryCount = (choice & 1) ? -1 : 2;
  settings.displayRate = (choice & 2) ? (choice >> 2) * 5u : 0u;
  settings.playSpeed = (choice & 0x40) ? 4u : 1u;
  OneReply reply(data, size, size / 2);
  Copies copies;
  const LONG wait = cycle.Run(reply, copies, settings, (choice & 0x80) != 0);
  if (wait < 1 && wait != CQmxReceiveCycle::kWaitForCommand) __builtin_trap();
  if (copies.any && copies.queued.size() != size) __builtin_trap();  // queued whole, as read
  QmxHeaderCopy delivered;
  if (copies.any) delivered.TakeDelivered(copies.queued.data(), static_cast<DWORD>(copies.queued.size()));
  if (delivered.FirstPictureFlags() > 1) __builtin_trap();
  ReadEveryGetter(delivered);
  ReadEveryGetter(copies.received);
  return 0;
}
