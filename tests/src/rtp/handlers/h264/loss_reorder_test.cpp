// A real sender's packets (GStreamer's x264enc and rtph264pay, 120-byte fragments), renumbered
// so that both the sequence number (65535 -> 0) and the RTP time stamp (2^32) wrap inside the
// stream, then lost, repeated and reordered by the tests' own sender. Each row says which
// access units may suffer; every other one must come out whole, in order, and no frame may
// come out broken without its trailer byte saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "h264_harness.h"

namespace rphtest {
namespace {

struct Capture {
  std::vector<Bytes> packets;
  std::vector<size_t> unitOf;  // the access unit each packet belongs to
  std::vector<std::vector<Nal>> units;
  std::vector<size_t> idrUnits;

  // The packet of unit `unit` at `which` (0 first, -1 last, else that index).
  size_t Packet(size_t unit, int which) const {
    std::vector<size_t> of;
    for (size_t i = 0; i < unitOf.size(); ++i) {
      if (unitOf[i] == unit) of.push_back(i);
    }
    return which < 0 ? of.back() : of[static_cast<size_t>(which)];
  }
  size_t PacketsIn(size_t unit) const { return static_cast<size_t>(std::count(unitOf.begin(), unitOf.end(), unit)); }
  size_t NextIdrAfter(size_t unit) const {
    for (size_t idr : idrUnits) {
      if (idr > unit) return idr;
    }
    return units.size();
  }
  // A P unit of at least `packets` packets in the second key-frame interval.
  size_t PUnit(size_t packets) const {
    for (size_t unit = idrUnits.at(1) + 1; unit < units.size(); ++unit) {
      if (std::find(idrUnits.begin(), idrUnits.end(), unit) == idrUnits.end() && PacketsIn(unit) >= packets &&
          std::find(idrUnits.begin(), idrUnits.end(), unit + 1) == idrUnits.end()) {
        return unit;
      }
    }
    return 0;
  }
};

constexpr uint16_t kFirstSequence = 65400;
constexpr uint32_t kFirstTimestamp = 4294967296u - 90000u;  // wraps one second in

const Capture& TestCapture() {
  static const Capture capture = [] {
    Capture c;
    c.packets = LoadCapture(Fixture("gst_mtu120.rtp"));
    Renumber(c.packets, kFirstSequence, kFirstTimestamp);
    size_t unit = 0;
    for (const Bytes& packet : c.packets) {
      c.unitOf.push_back(unit);
      if (ReadFields(packet).marker) ++unit;
    }
    c.units = AccessUnits(SplitAnnexB(ReadFile(Fixture("gst_mtu120.h264"))));
    for (size_t i = 0; i < c.units.size(); ++i) {
      for (const Nal& nal : c.units[i]) {
        if ((nal[0] & 0x1F) == 5) {
          c.idrUnits.push_back(i);
          break;
        }
      }
    }
    return c;
  }();
  return capture;
}

struct Damage {
  size_t first;
  size_t last;  // inclusive; first > last: none
};

struct LossCase {
  const char* name;
  LONG reorderTime;
  std::function<std::vector<Bytes>(const Capture&)> send;
  std::function<Damage(const Capture&)> damage;
};

std::vector<Bytes> Without(const Capture& c, std::vector<size_t> drop) {
  std::vector<Bytes> out;
  for (size_t i = 0; i < c.packets.size(); ++i) {
    if (std::find(drop.begin(), drop.end(), i) == drop.end()) out.push_back(c.packets[i]);
  }
  return out;
}

std::vector<Bytes> Moved(const Capture& c, size_t from, size_t later) {
  std::vector<Bytes> out = c.packets;
  const Bytes packet = out[from];
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(from));
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(from + later), packet);
  return out;
}

const Damage kNone{1, 0};

// Checks the frames against the capture's access units.
void ExpectFrames(const std::vector<DeliveredFrame>& frames, const Capture& c, Damage damage) {
  std::vector<bool> delivered(c.units.size(), false);
  size_t next = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    const std::vector<Nal> nals = SplitAnnexB(frames[f].stream);
    size_t found = next;
    while (found < c.units.size() && c.units[found] != nals) ++found;
    if (found < c.units.size()) {
      delivered[found] = true;
      next = found + 1;
    } else {
      EXPECT_EQ(frames[f].trailer, 1) << "frame " << f << " is broken and must say so";
    }
  }
  for (size_t u = 0; u < c.units.size(); ++u) {
    if (u >= damage.first && u <= damage.last) continue;
    EXPECT_TRUE(delivered[u]) << "access unit " << u << " of " << c.units.size();
  }
}

TEST(H264LossAndReorder, RowsOfSenderFaultsSpareEveryOtherFrame) {
  const LossCase cases[] = {
      {"in order, across both wraps", 0, [](const Capture& c) { return c.packets; }, [](const Capture&) { return kNone; }},
      {"every fifth packet twice", 0,
       [](const Capture& c) {
         std::vector<Bytes> out;
         for (size_t i = 0; i < c.packets.size(); ++i) {
           out.push_back(c.packets[i]);
           if (i % 5 == 0) out.push_back(c.packets[i]);
         }
         return out;
       },
       [](const Capture&) { return kNone; }},
      {"a middle fragment of a P frame lost", 0,
       [](const Capture& c) { return Without(c, {c.Packet(c.PUnit(4), 2)}); },
       [](const Capture& c) { return Damage{c.PUnit(4), c.PUnit(4)}; }},
      {"the last packet of a P frame lost: the frames up to the next key frame wait for it", 0,
       [](const Capture& c) { return Without(c, {c.Packet(c.PUnit(4), -1)}); },
       [](const Capture& c) { return Damage{c.PUnit(4), c.NextIdrAfter(c.PUnit(4)) - 1}; }},
      {"the first packet of a key frame lost", 0,
       [](const Capture& c) { return Without(c, {c.Packet(c.idrUnits[1], 0), c.Packet(c.idrUnits[1], 1)}); },
       [](const Capture& c) { return Damage{c.idrUnits[1], c.NextIdrAfter(c.idrUnits[1]) - 1}; }},
      {"a late repeat from three packets back", 0,
       [](const Capture& c) {
         std::vector<Bytes> out = c.packets;
         const size_t at = c.Packet(c.PUnit(4), 3);
         out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + 1), c.packets[at - 3]);
         return out;
       },
       [](const Capture& c) { return Damage{c.PUnit(4), c.NextIdrAfter(c.PUnit(4)) - 1}; }},
      {"reorder mode: two packets swapped", 40, [](const Capture& c) { return Moved(c, c.Packet(c.PUnit(4), 1), 1); },
       [](const Capture&) { return kNone; }},
      {"reorder mode: a packet five places late", 40, [](const Capture& c) { return Moved(c, c.Packet(c.PUnit(4), 1), 5); },
       [](const Capture&) { return kNone; }},
      // After the first packet, which starts the sequence whatever its number.
      {"reorder mode: every three packets reversed", 40,
       [](const Capture& c) {
         std::vector<Bytes> out = c.packets;
         for (size_t i = 1; i + 3 <= out.size(); i += 3) {
           std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(i + 3));
         }
         return out;
       },
       [](const Capture&) { return kNone; }},
      {"reorder mode: duplicates", 40,
       [](const Capture& c) {
         std::vector<Bytes> out;
         for (size_t i = 0; i < c.packets.size(); ++i) {
           out.push_back(c.packets[i]);
           if (i % 4 == 1) out.push_back(c.packets[i - 1]);
         }
         return out;
       },
       [](const Capture&) { return kNone; }},
      {"reorder mode: a middle fragment lost", 40, [](const Capture& c) { return Without(c, {c.Packet(c.PUnit(4), 2)}); },
       [](const Capture& c) { return Damage{c.PUnit(4), c.PUnit(4)}; }},
      {"reorder mode: a packet beyond the window", 40, [](const Capture& c) { return Moved(c, c.Packet(c.PUnit(4), 2), 15); },
       [](const Capture& c) { return Damage{c.PUnit(4), c.PUnit(4)}; }},
  };
  const Capture& capture = TestCapture();
  ASSERT_EQ(capture.unitOf.back() + 1, capture.units.size()) << "one marker a unit";
  ASSERT_GE(capture.idrUnits.size(), 3u);
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    H264Harness h(c.reorderTime);
    for (const Bytes& packet : c.send(capture)) h.Feed(packet);
    h.FireTimer();  // the sender pauses: what is held goes out
    ExpectFrames(h.Frames(), capture, c.damage(capture));
  }
}

// Sample times from the RTP clock keep rising (in decode order, up to B-frame reordering)
// across the time stamp's wrap: each is the frame's own time stamp, counted on past 2^32.
TEST(H264LossAndReorder, SampleTimesFollowTheTimeStampPast2To32) {
  const Capture& capture = TestCapture();
  H264Harness h;
  h.rules().PutTimeStampEnable(1);
  std::vector<LONGLONG> expected;
  for (const Bytes& packet : capture.packets) {
    h.Feed(packet);
    const RtpFields f = ReadFields(packet);
    if (f.marker) {
      const LONGLONG since = static_cast<LONGLONG>(static_cast<uint32_t>(f.timestamp - kFirstTimestamp));
      expected.push_back(static_cast<LONGLONG>((static_cast<double>(kFirstTimestamp) + since) / 0.009));
    }
  }
  const std::vector<DeliveredFrame> frames = h.Frames();
  ASSERT_EQ(frames.size(), expected.size());
  bool wrapped = false;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(frames[i].sample.timeSet);
    EXPECT_NEAR(static_cast<double>(frames[i].sample.start), static_cast<double>(expected[i]), 2.0) << "frame " << i;
    EXPECT_EQ(frames[i].sample.stop, frames[i].sample.start + 1);
    wrapped = wrapped || expected[i] > 477218588444LL;  // 2^32 / 0.009
  }
  EXPECT_TRUE(wrapped) << "the stream crosses 2^32";
}

}  // namespace
}  // namespace rphtest
