/*
 * Validates the items of an RTP header extension and keeps the latest values and data blocks they
 * carry. Apply reads fields without checking lengths itself, so an item must have passed
 * CheckRphExtensionItems first, as WalkRphExtensionItems ensures. A block has three flags with
 * separate lifetimes: new until the blocks are handed over or freed, came-with-unit until
 * StartUnit, and seen until NoticeMissingItems reports it gone.
 */
#include "rtp/handlers/core/rph_extension.h"

#include <cstdio>
#include <ctime>

#include "common/byte_order.h"

// Each result is the 4-byte head plus the value bytes Apply reads: 6 for a 16-bit value or two
// single bytes, 8 for a 32-bit value, 12 for the time fields up to byte 11. A field read further
// along needs a larger minimum here.
WORD RphExtensionItemMinimumLength(WORD type) {
  switch (type) {
    case kRphItem4: case kRphItem5: case kRphItem8: case kRphItem9: case kRphItem12:
    case kRphItem10: case kRphItem18: case kRphItem13:
      return 6;
    case kRphItem6: case kRphItem11:
      return 8;
    case kRphItemTime: case kRphTime17:
      return 12;
    default:
      return 4;
  }
}

bool CheckRphExtensionItems(const RphPacket& packet) {
  const BYTE* items = packet.ExtensionItems();
  const LONG size = packet.ExtensionItemsLength();
  for (LONG at = 0; at + 4 < size;) {
    const WORD type = ReadBigEndian16(items + at);
    const WORD length = ReadBigEndian16(items + at + 2);
    if (length == 0) break;
    // No minimum is below 4, so an accepted item moves the walk on by at least its head. With 20
    // bytes of items and one at 12, a length of 10 exceeds the 8 left and fails the whole
    // extension.
    if (length < RphExtensionItemMinimumLength(type) || length > size - at) return false;
    at += length;
  }
  return true;
}

CRphExtensionState::CRphExtensionState(bool keepBlock32, bool captureTimeOnly)
    : captureTimeOnly_(captureTimeOnly),
      blocks_{{kRphBlock14, true}, {kRphBlock15, true}, {kRphBlock24, true}, {kRphBlock32, keepBlock32}} {
  Reset();
}

void CRphExtensionState::Reset() {
  item4_ = item5_ = item6_ = item8_ = item9_ = item10_ = item11_ = 0;
  item12_ = 1;
  item13_[0] = item13_[1] = 0;
  timeCame_ = false;
  localTime_ = 0;
  zoneMinutes_ = 0;
  timeFlag_ = 0;
  captureTimeMs_ = 0;
  for (Block& block : blocks_) {
    block.isNew = false;
    block.cameWithUnit = false;
    block.bytes.clear();
    // Items 14 and 15 start as seen, so the first NoticeMissingItems reports them as stopped even
    // if they never arrived.
    block.seen = block.type == kRphBlock14 || block.type == kRphBlock15;
  }
}

CRphExtensionState::Block* CRphExtensionState::FindBlock(WORD type) {
  for (Block& block : blocks_) {
    // A block that is not kept gives null like an unknown type, and Apply then ignores the item.
    if (block.type == type) return block.kept ? &block : nullptr;
  }
  return nullptr;
}

void CRphExtensionState::ApplyTime(const BYTE* item) {
  const DWORD seconds = ReadBigEndian32(item + 4);
  if (captureTimeOnly_) {
    // Zero seconds leave the earlier capture time standing. In this mode timeCame_ stays false, so
    // FormatLocalTime gives an empty text.
    if (seconds != 0) captureTimeMs_ = static_cast<LONGLONG>(seconds) * 1000;
    return;
  }
  const LONG magnitude = item[9] * 60 + item[10];
  // Byte 8 is the sign, bytes 9 and 10 hours and minutes: 1, 5, 30 gives -330 minutes, which puts
  // the local time 19800 seconds before the item's seconds.
  zoneMinutes_ = item[8] != 0 ? -magnitude : magnitude;
  timeFlag_ = item[11];
  // The time item's seconds are an unsigned count (the cameras' clocks run past 2038).
  localTime_ = static_cast<LONGLONG>(seconds) + static_cast<LONGLONG>(zoneMinutes_) * 60;
  timeCame_ = true;
}

bool CRphExtensionState::Apply(const RphExtensionItem& item) {
  const BYTE* value = item.bytes + 4;
  switch (item.type) {
    case kRphItem4: item4_ = ReadBigEndian16(value); break;
    case kRphItem5: item5_ = ReadBigEndian16(value); break;
    case kRphItem8: item8_ = ReadBigEndian16(value); break;
    case kRphItem9: item9_ = ReadBigEndian16(value); break;
    case kRphItem12: item12_ = ReadBigEndian16(value); break;
    case kRphItem10:
    case kRphItem18: item10_ = ReadBigEndian16(value); break;
    case kRphItem6: item6_ = static_cast<LONG>(ReadBigEndian32(value)); break;
    case kRphItem11: item11_ = static_cast<LONG>(ReadBigEndian32(value)); break;
    case kRphItemTime:
    case kRphTime17: ApplyTime(item.bytes); break;
    case kRphItem13:
      item13_[0] = value[0];
      item13_[1] = value[1];
      return value[0] == kRphItem13Notice;
    default:
      if (Block* block = FindBlock(item.type)) {
        // A second item of the same type before the hand-over replaces the first, so the sink gets
        // only the latest. The copy includes the 4-byte head.
        block->bytes.assign(item.bytes, item.bytes + item.length);
        block->isNew = true;
        block->cameWithUnit = true;
        if (item.type == kRphBlock14 || item.type == kRphBlock15) block->seen = true;
      }
      break;
  }
  return false;
}

void CRphExtensionState::StartUnit() {
  for (Block& block : blocks_) block.cameWithUnit = false;
}

void CRphExtensionState::HandOverBlocks(IExtDataSink* sink, bool counterMode, LONG stamp) {
  for (Block& block : blocks_) {
    if (sink != nullptr && block.isNew && !block.bytes.empty()) {
      const LONG length = static_cast<LONG>(block.bytes.size());
      if (counterMode) {
        sink->OnDataBlockByCounter(block.bytes.data(), stamp, length);
      } else {
        sink->OnDataBlockByTime(block.bytes.data(), stamp, length);
      }
    }
  }
  // Freeing leaves cameWithUnit and seen alone, so NoticeMissingItems still knows what came with
  // this unit after its blocks are gone.
  FreeBlocks();
}

void CRphExtensionState::NoticeMissingItems(IExtDataSink* sink, bool counterMode) {
  for (Block& block : blocks_) {
    if (!block.seen || block.cameWithUnit || block.type == kRphBlock32) continue;
    // Cleared even without a sink, so an absence is reported once until the item comes again.
    block.seen = false;
    if (sink == nullptr || block.type == kRphBlock24) continue;
    if (counterMode) {
      sink->OnDataBlockByCounter(nullptr, block.type, 0);
    } else {
      sink->OnDataBlockByTime(nullptr, block.type, 0);
    }
  }
}

void CRphExtensionState::FreeBlocks() {
  for (Block& block : blocks_) {
    block.isNew = false;
    block.bytes.clear();
    block.bytes.shrink_to_fit();
  }
}

LONG CRphExtensionState::Value(WORD type) const {
  switch (type) {
    case kRphItem4: return item4_;
    case kRphItem5: return item5_;
    case kRphItem6: return item6_;
    case kRphItem8: return item8_;
    case kRphItem9: return item9_;
    case kRphItem11: return item11_;
    case kRphItem12: return item12_;
    default: return 0;
  }
}

void CRphExtensionState::FormatLocalTime(char* out, size_t size) const {
  if (size == 0) return;
  out[0] = '\0';
  if (!timeCame_) return;
  const time_t seconds = static_cast<time_t>(localTime_);
  struct tm parts = {};
  // The zone offset is already in localTime_, so the UTC conversion is the right one; a local
  // conversion would add the host's zone on top.
  if (gmtime_r(&seconds, &parts) == nullptr) return;
  std::snprintf(out, size, "%04d/%02d/%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                parts.tm_hour, parts.tm_min, parts.tm_sec);
}
