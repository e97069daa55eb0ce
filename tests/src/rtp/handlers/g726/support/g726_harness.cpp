/*
 * Builds the sound packets the playout tests send, splits samples back into sequence tags, and
 * records the notices a sink receives. The recorder copies a data block during the call and guards
 * its list with a mutex, so what Calls returns is a snapshot that later notices do not change.
 */
#include "g726_harness.h"

namespace rphtest {

std::string G726Fixture(const std::string& name) { return std::string(LUMORA_RPH_G726_FIXTURES) + "/" + name; }

Bytes SoundPacket(uint16_t sequence, size_t bytes, uint8_t payloadType, const Bytes& extension, bool marker,
                  uint32_t timestamp) {
  RtpFields fields;
  fields.sequence = sequence;
  fields.timestamp = timestamp;
  fields.marker = marker;
  fields.payloadType = payloadType;
  return Rtp(fields, Bytes(bytes, static_cast<uint8_t>(sequence)), extension);
}

std::vector<uint8_t> Tags(const std::vector<uint8_t>& sound, size_t bytes) {
  std::vector<uint8_t> tags;
  for (size_t at = 0; at < sound.size(); at += bytes) tags.push_back(sound[at]);
  return tags;
}

void NotifyRecorder::Notify(LONG kind, LONG code, LONG_PTR parameter, LONG cookie) {
  Call call{kind, code, {}, cookie};
  // The parameter is read as a pointer for this kind alone; otherwise the block stays empty.
  if (kind == kG726RphDataBlockKind && parameter != 0) {
    const auto* record = reinterpret_cast<const G726RphDataBlock*>(parameter);
    call.block.assign(record->block, record->block + record->length);
  }
  std::lock_guard<std::mutex> guard(lock_);
  calls_.push_back(call);
}

std::vector<NotifyRecorder::Call> NotifyRecorder::Calls() {
  std::lock_guard<std::mutex> guard(lock_);
  return calls_;
}

}  // namespace rphtest
