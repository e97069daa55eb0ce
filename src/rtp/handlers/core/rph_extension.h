// The RTP header extension of the cameras and recorders: after the 4-byte extension head,
// items of a 16-bit type and a 16-bit length that counts the item's own 4-byte head, in
// network byte order. The walk checks every length against the extension before it reads or
// copies a byte; the values of the items the video handlers keep, and their data blocks, live
// in CRphExtensionState.
#pragma once

#include <windows.h>

#include <vector>

#include "lumora/host_sinks.h"
#include "rtp/handlers/core/rph_packet.h"

struct RphExtensionItem {
  WORD type;
  WORD length;        // the head included
  const BYTE* bytes;  // the item's head; `length` bytes
};

// The bytes an item must have for the fields the handlers read of it (its head alone for
// types whose value is not read).
WORD RphExtensionItemMinimumLength(WORD type);

// Walks the items of `packet` (which passed CheckRphPacket) in order until an item of length 0
// or fewer than four bytes remain. False, with nothing visited, when an item is shorter than
// its head or its type's fields, or runs past the extension.
template <class Visit>
bool WalkRphExtensionItems(const RphPacket& packet, Visit&& visit);
bool CheckRphExtensionItems(const RphPacket& packet);

// Item types the video handlers read.
enum RphExtensionItemType : WORD {
  kRphItem4 = 4, kRphItem5 = 5, kRphItem6 = 6, kRphItemTime = 7, kRphItem8 = 8, kRphItem9 = 9,
  kRphItem10 = 10, kRphItem11 = 11, kRphItem12 = 12, kRphItem13 = 13, kRphBlock14 = 14, kRphBlock15 = 15,
  kRphTime17 = 17, kRphItem18 = 18, kRphBlock24 = 24, kRphBlock32 = 32,
};

constexpr BYTE kRphItem13Notice = 153;  // item 13's first byte that the host is told of

class CRphExtensionState {
 public:
  // `keepBlock32`: the H.264 handlers keep item 32's block, the MPEG-4 handler does not.
  // `captureTimeOnly`: the time item gives only a capture time (the stream variant).
  CRphExtensionState(bool keepBlock32, bool captureTimeOnly);

  // All values back to their start (item 12 to 1), blocks freed, seen flags as at start.
  void Reset();
  // Stores what the item carries. True for an item 13 whose first byte is 153.
  bool Apply(const RphExtensionItem& item);

  // A frame (H.264) or packet (MPEG-4) begins: which data items come with it starts anew.
  void StartUnit();
  // The data blocks marked new, in the order 14, 15, 24, 32, to the sink's second entry
  // (counter mode 0) or third (counter mode 1) with `stamp`; then every block is freed.
  // Without a sink the blocks are only freed.
  void HandOverBlocks(IExtDataSink* sink, bool counterMode, LONG stamp);
  // At a key frame: items 14 and 15 seen before but not with this unit are announced as
  // stopped ((null, 14 or 15, 0)) and forgotten; item 24 is forgotten without a call.
  void NoticeMissingItems(IExtDataSink* sink, bool counterMode);
  void FreeBlocks();

  LONG Value(WORD type) const;  // items 4, 5, 6, 8, 9, 11, 12 as stored
  LONG Item10Value() const { return item10_; }
  LONG Item13Value() const { return item13_[0]; }
  bool TimeCame() const { return timeCame_; }
  LONGLONG LocalTime() const { return localTime_; }     // seconds since 1970
  LONG TimeZoneMinutes() const { return zoneMinutes_; }
  LONG TimeFlag() const { return timeFlag_; }
  LONGLONG CaptureTimeMs() const { return captureTimeMs_; }
  // "%04d/%02d/%02d %02d:%02d:%02d" of the local time, or "" before a time item.
  void FormatLocalTime(char* out, size_t size) const;

 private:
  struct Block {
    WORD type;
    bool kept;
    bool isNew = false;
    bool seen = false;
    bool cameWithUnit = false;
    std::vector<BYTE> bytes;
  };
  Block* FindBlock(WORD type);
  void ApplyTime(const BYTE* item);

  bool captureTimeOnly_;
  Block blocks_[4];
  LONG item4_ = 0, item5_ = 0, item6_ = 0, item8_ = 0, item9_ = 0, item10_ = 0, item11_ = 0, item12_ = 1;
  BYTE item13_[2] = {};
  bool timeCame_ = false;
  LONGLONG localTime_ = 0;
  LONG zoneMinutes_ = 0;
  LONG timeFlag_ = 0;
  LONGLONG captureTimeMs_ = 0;
};

template <class Visit>
bool WalkRphExtensionItems(const RphPacket& packet, Visit&& visit) {
  if (!CheckRphExtensionItems(packet)) return false;
  const BYTE* items = packet.ExtensionItems();
  const LONG size = packet.ExtensionItemsLength();
  for (LONG at = 0; at + 4 < size;) {
    const WORD length = static_cast<WORD>((items[at + 2] << 8) | items[at + 3]);
    if (length == 0) break;
    visit(RphExtensionItem{static_cast<WORD>((items[at] << 8) | items[at + 1]), length, items + at});
    at += length;
  }
  return true;
}
