// The RTP device's fault switches, each seen by a plain socket of the test: bad datagrams of
// every kind between good packets, a second source address, loss, duplicates and reordering by
// a pattern, a jump of the sequence number, a new SSRC, silence of RTP or of RTCP, and the
// cameras' header extension.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include "devicesim/rtp_device.h"
#include "rtp_test_support.h"

namespace {

using devicesim::RtpCodec;
using devicesim::RtpDevice;
using devicesim::RtpDeviceConfig;
using rtptest::Bytes;
using rtptest::Datagram;
using rtptest::RtpFields;
using rtptest::UdpReceiver;
using std::chrono::milliseconds;

// Limit for one wait on something that should come; it is used up only on failure.
constexpr milliseconds kPatience{10000};
// How long a socket must stay silent, spent in full whenever the test passes. It has to span
// several report intervals of the tests using it: three of 200 ms, four of 150 ms.
constexpr milliseconds kQuiet{600};

// A device streaming H.264 (or `codec`) to a receiver of the test; RTCP to the port above.
struct Rig {
  explicit Rig(RtpDeviceConfig config = {}, RtpCodec codec = RtpCodec::kH264, int family = AF_INET) : device(config) {
    port = rtptest::FreePortPair(family);
    // Both sockets are bound before the device starts, so the first packet of the stream is not
    // missed. The chain stops at the first failure and leaves `opened` false.
    opened = rtp.Open(family, port) && rtcp.Open(family, port + 1) && device.Start() &&
             rtptest::StreamTo(device, port, codec, family == AF_INET ? "127.0.0.1" : "::1");
  }
  // The next `count` datagrams on the RTP port.
  std::vector<Datagram> Take(size_t count) {
    // The patience starts anew for each datagram. When one wait runs out the list comes back
    // shorter than `count`, without a failure of its own.
    std::vector<Datagram> taken;
    Datagram d;
    while (taken.size() < count && rtp.Receive(&d, kPatience)) taken.push_back(d);
    return taken;
  }
  RtpDevice device;
  UdpReceiver rtp;
  UdpReceiver rtcp;
  int port = 0;
  // Fatal assertions cannot be used in a constructor, so the outcome is kept here and each test
  // asserts it before using the rig.
  bool opened = false;
};

enum class Kind { kGood, kShort, kVersion, kCsrcPastEnd, kExtensionPastEnd, kOtherGarbage };

// How a receiver checking the RTP header (RFC 3550 section 5.1) sees a datagram.
Kind Classify(const Bytes& d, uint32_t ssrc) {
  // The order of the checks matters: the length comes first because the later ones read header
  // bytes, and each kind is reported only once the earlier ones are ruled out.
  if (d.size() < 12) return Kind::kShort;
  if ((d[0] >> 6) != 2) return Kind::kVersion;
  // The low four bits count the 4-byte CSRC entries. A first byte of 0x8F claims 15 of them, 12 +
  // 60 = 72 bytes, so a datagram of 40 bytes ends up here.
  if (12 + 4 * static_cast<size_t>(d[0] & 0x0F) > d.size()) return Kind::kCsrcPastEnd;
  const RtpFields f = rtptest::ReadRtp(d);
  if (!f.valid) return Kind::kExtensionPastEnd;
  // 0x2F covers the padding bit and the CSRC count but not the extension bit (0x10), so a good
  // packet may carry a header extension: 0x90 passes, 0xA0 does not.
  return f.ssrc == ssrc && (d[0] & 0x2F) == 0 ? Kind::kGood : Kind::kOtherGarbage;
}

TEST(RtpFaults, BadDatagramsOfEachKindBetweenGoodPackets) {
  struct Case {
    unsigned kinds;
    Kind seen;
  };
  const Case cases[] = {
      {devicesim::kBadShort, Kind::kShort},
      {devicesim::kBadVersion, Kind::kVersion},
      {devicesim::kBadCsrcPastEnd, Kind::kCsrcPastEnd},
      {devicesim::kBadExtensionPastEnd, Kind::kExtensionPastEnd},
  };
  for (const Case& c : cases) {
    // A new device and stream for each kind, so that nothing of the kind before is still waiting
    // in the socket.
    Rig rig;
    ASSERT_TRUE(rig.opened);
    rig.device.Faults().badDatagramKinds = c.kinds;
    rig.device.Faults().badDatagramEvery = 3;
    const uint32_t ssrc = rig.device.Stream(rig.port).ssrc;
    int bad = 0;
    int good = 0;
    int sinceBad = 0;
    uint16_t last = 0;
    for (const Datagram& d : rig.Take(60)) {
      const Kind kind = Classify(d.bytes, ssrc);
      if (kind != Kind::kGood) {
        EXPECT_EQ(kind, c.seen) << c.kinds;
        // The first bad datagram is exempt, because good packets sent before the switch was set
        // are counted in `sinceBad` too.
        EXPECT_TRUE(bad == 0 || sinceBad == 3) << "every third good packet is followed by one";
        ++bad;
        sinceBad = 0;
        continue;
      }
      const uint16_t sequence = rtptest::ReadRtp(d.bytes).sequence;
      // The cast keeps the comparison right where the number wraps: after 65535 comes 0, not
      // 65536.
      EXPECT_TRUE(good == 0 || sequence == static_cast<uint16_t>(last + 1)) << "the good packets go on unbroken";
      last = sequence;
      ++good;
      ++sinceBad;
    }
    // Three good and one bad make a cycle of four, so 60 datagrams hold about 15 bad ones. The
    // bound of 10 still holds if 20 good packets left before the switch.
    EXPECT_GE(bad, 10) << c.kinds;
    EXPECT_GE(good, 30);
  }
}

TEST(RtpFaults, RandomBytesFromTheSecondSourceAndToTheRtcpPort) {
  Rig rig;
  ASSERT_TRUE(rig.opened);
  std::atomic<int> sent{0};
  rig.device.SetDatagramHook([&](const devicesim::RtpSentDatagram& d) { sent += d.bad; });
  rig.device.Faults().badDatagramKinds = devicesim::kBadRandom;
  rig.device.Faults().badFromSecondSource = true;
  rig.device.Faults().badToRtcpPort = true;
  // Set last because it starts the fault: by then kind, source address and extra destination are
  // in place, and no bad datagram can leave from the first address.
  rig.device.Faults().badDatagramEvery = 2;
  const devicesim::RtpStreamInfo info = rig.device.Stream(rig.port);
  int fromSecond = 0;
  for (const Datagram& d : rig.Take(60)) {
    // Random bytes may fall into more than one of the kinds, so the test asks only that they are
    // not a good packet of this stream.
    const bool bad = Classify(d.bytes, info.ssrc) != Kind::kGood;
    EXPECT_EQ(d.from == "127.0.0.2", bad) << "bad datagrams and only they leave from the second address";
    if (bad) {
      EXPECT_GE(d.bytes.size(), 40u);
      EXPECT_LE(d.bytes.size(), 300u);
      ++fromSecond;
    }
  }
  // One datagram in three is bad, 20 of 60 at best; 15 leaves room for 15 good ones sent before
  // the switch.
  EXPECT_GE(fromSecond, 15);
  // The same garbage reached the RTCP port, beside the sender reports.
  int rtcpGarbage = 0;
  Datagram d;
  while (rtcpGarbage < 5 && rig.rtcp.Receive(&d, kPatience)) rtcpGarbage += d.from == "127.0.0.2";
  EXPECT_EQ(rtcpGarbage, 5);
  EXPECT_GT(sent.load(), 0);
  EXPECT_EQ(rig.device.Stream(rig.port).secondAddress, "127.0.0.2");
}

TEST(RtpFaults, SecondSourceAddressOrPort) {
  struct Case {
    int family;
    int every;
  };
  for (const Case c : {Case{AF_INET, 4}, Case{AF_INET, 1}, Case{AF_INET6, 3}}) {
    Rig rig({}, RtpCodec::kH264, c.family);
    ASSERT_TRUE(rig.opened);
    rig.device.Faults().secondSourceEvery = c.every;
    const devicesim::RtpStreamInfo info = rig.device.Stream(rig.port);
    const auto fromSecondSource = [&](const Datagram& d) {
      return c.family == AF_INET ? d.from == "127.0.0.2" : d.fromPort == info.secondPort;
    };
    // Skip what left before the switch (on a loaded machine any number may wait in the socket):
    // the count starts at the first datagram from the second source.
    std::vector<Datagram> taken;
    Datagram first;
    for (int skipped = 0; skipped < 500 && rig.rtp.Receive(&first, kPatience); ++skipped) {
      if (fromSecondSource(first)) {
        taken.push_back(first);
        break;
      }
    }
    ASSERT_EQ(taken.size(), 1u) << "no datagram from the second source";
    for (const Datagram& d : rig.Take(23)) taken.push_back(d);
    // 24 is a multiple of 4, 1 and 3, so the window holds whole cycles and the count below is
    // exact: 6, 24 and 8 datagrams from the second source.
    ASSERT_EQ(taken.size(), 24u);
    int second = 0;
    for (const Datagram& d : taken) {
      EXPECT_EQ(rtptest::ReadRtp(d.bytes).ssrc, info.ssrc);
      const bool fromSecond = fromSecondSource(d);
      if (c.family == AF_INET6) {
        EXPECT_EQ(d.from, "::1");
      }
      if (!fromSecond) {
        EXPECT_EQ(d.fromPort, info.localRtpPort);
      }
      second += fromSecond;
    }
    EXPECT_EQ(second, 24 / c.every) << c.family << " every " << c.every;
  }
}

TEST(RtpFaults, LossDuplicatesAndReorderingByPattern) {
  RtpDeviceConfig config;
  config.firstSequence = 100;
  RtpDevice device(config);
  // Set before the stream starts, so that the first packet, number 100, meets the first character
  // of the pattern. `Rig` would not do here, as it starts streaming in its constructor.
  device.SetPacketPattern("..x.d.r.");
  UdpReceiver rtp;
  ASSERT_TRUE(rtp.Open(AF_INET, 0));
  ASSERT_TRUE(device.Start());
  ASSERT_TRUE(rtptest::StreamTo(device, rtp.Port()));
  // Per cycle of eight: the third lost, the fifth twice, the seventh after the eighth.
  const int expected[] = {0, 1, 3, 4, 4, 5, 7, 6, 8, 9, 11, 12, 12, 13, 15, 14, 16, 17, 19};
  Datagram d;
  // A lost packet still uses up its sequence number, so offsets 2, 10 and 18 are missing from the
  // list instead of the later ones moving up.
  for (int offset : expected) {
    ASSERT_TRUE(rtp.Receive(&d, kPatience));
    EXPECT_EQ(rtptest::ReadRtp(d.bytes).sequence, 100 + offset);
  }
}

TEST(RtpFaults, SequenceJumpAndNewSsrc) {
  Rig rig;
  ASSERT_TRUE(rig.opened);
  const uint32_t first = rig.device.Stream(rig.port).ssrc;
  std::vector<Datagram> before = rig.Take(5);
  // Packets sent earlier may still wait in the socket, so the jump can show up anywhere among the
  // next 20; the loop looks for exactly one, wherever it is.
  rig.device.JumpSequence(1000);
  std::vector<RtpFields> after;
  for (const Datagram& d : rig.Take(20)) after.push_back(rtptest::ReadRtp(d.bytes));
  int jumps = 0;
  uint16_t last = rtptest::ReadRtp(before.back().bytes).sequence;
  for (const RtpFields& f : after) {
    // Subtraction modulo 65536 gives the true step across a wrap: from 65500 to 965 is 1001, the
    // usual 1 plus the jump of 1000.
    const uint16_t step = static_cast<uint16_t>(f.sequence - last);
    EXPECT_TRUE(step == 1 || step == 1001) << step;
    jumps += step == 1001;
    last = f.sequence;
  }
  EXPECT_EQ(jumps, 1);

  rig.device.ChangeSsrc(0x12345678);
  std::vector<uint32_t> sources;
  for (const Datagram& d : rig.Take(30)) {
    const uint32_t ssrc = rtptest::ReadRtp(d.bytes).ssrc;
    // A new entry is made at each change, not for each distinct SSRC, so a return to the old
    // source would add a third entry and fail the size check below.
    if (sources.empty() || sources.back() != ssrc) sources.push_back(ssrc);
  }
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources.back(), 0x12345678u);
  EXPECT_LE(sources.size(), 2u) << "one change, and no way back";
  // There is only one entry when the change took effect before the first of these datagrams was
  // sent.
  if (sources.size() == 2) {
    EXPECT_EQ(sources.front(), first);
  }
  // The reports follow: SSRC and counts of the new source.
  EXPECT_EQ(rig.device.Stream(rig.port).ssrc, 0x12345678u);
  // At least 5 + 20 + 30 = 55 packets have been sent by now, so a count carried over from the old
  // source could not be below 40.
  EXPECT_LT(rig.device.Stream(rig.port).packets, 40u);
}

TEST(RtpFaults, StopStreamingSilencesRtpAndRtcpAndTheStreamGoesOn) {
  RtpDeviceConfig config;
  config.rtcpIntervalMs = 200;
  Rig rig(config, RtpCodec::kPcmu);
  ASSERT_TRUE(rig.opened);
  Datagram d;
  // A report must arrive first; otherwise the silence below would prove nothing about the switch.
  ASSERT_TRUE(rig.rtcp.Receive(&d, kPatience));
  const uint16_t lastBefore = rtptest::ReadRtp(rig.Take(3).back().bytes).sequence;
  rig.device.Faults().stopStreaming = true;
  // What was under way drains, then nothing comes for a while.
  std::this_thread::sleep_for(milliseconds(100));
  // The media datagrams are kept because the last of them is the reference for the sequence check;
  // the drained reports are simply discarded.
  std::vector<Datagram> drained = rig.rtp.ReceiveAll(milliseconds(50));
  rig.rtcp.ReceiveAll(milliseconds(50));
  EXPECT_FALSE(rig.rtp.Receive(&d, kQuiet));
  EXPECT_FALSE(rig.rtcp.Receive(&d, kQuiet));
  rig.device.Faults().stopStreaming = false;
  ASSERT_TRUE(rig.rtp.Receive(&d, kPatience));
  const RtpFields resumed = rtptest::ReadRtp(d.bytes);
  // If nothing was under way, the last packet taken before the switch counts. With 7 taken and 8
  // and 9 drained, the stream must resume at 10.
  const uint16_t last = drained.empty() ? lastBefore : rtptest::ReadRtp(drained.back().bytes).sequence;
  EXPECT_EQ(resumed.sequence, static_cast<uint16_t>(last + 1)) << "no sequence number was spent on the silence";
  EXPECT_TRUE(resumed.marker) << "sound resumes with a talk spurt";
  EXPECT_TRUE(rig.rtcp.Receive(&d, kPatience));
}

TEST(RtpFaults, StopRtcpKeepsTheMediaGoing) {
  RtpDeviceConfig config;
  config.rtcpIntervalMs = 150;
  Rig rig(config);
  ASSERT_TRUE(rig.opened);
  Datagram d;
  ASSERT_TRUE(rig.rtcp.Receive(&d, kPatience));
  rig.device.Faults().stopRtcp = true;
  std::this_thread::sleep_for(milliseconds(100));
  rig.rtcp.ReceiveAll(milliseconds(50));
  // Late reports were drained above, so one arriving now would have been sent with the switch on.
  EXPECT_FALSE(rig.rtcp.Receive(&d, kQuiet));
  EXPECT_EQ(rig.Take(10).size(), 10u);
  rig.device.Faults().stopRtcp = false;
  EXPECT_TRUE(rig.rtcp.Receive(&d, kPatience));
}

// The extension items, read by the test as the cameras lay them out: 16-bit type, 16-bit
// length counting the item head, value.
std::map<uint16_t, Bytes> Items(const Bytes& data) {
  std::map<uint16_t, Bytes> items;
  for (size_t at = 0; at + 4 <= data.size();) {
    const uint16_t type = static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
    const size_t length = static_cast<size_t>(data[at + 2] << 8 | data[at + 3]);
    // A length below 4 cannot even cover the item head. This also ends the loop at the closing
    // zero word, where a length of 0 would keep `at` in place forever.
    if (length < 4 || at + length > data.size()) break;
    // A later item of the same type replaces the earlier one in the map.
    items[type] = Bytes(data.begin() + static_cast<long>(at + 4), data.begin() + static_cast<long>(at + length));
    at += length;
  }
  return items;
}

TEST(RtpFaults, HeaderExtensionOnTheFirstPacketOfEachUnit) {
  RtpDeviceConfig config;
  config.extension = devicesim::RtpExtension::kFirstPacketOfUnit;
  config.timeZoneMinutes = -90;
  config.extensionPadItems = false;
  config.mtu = 800;
  Rig rig(config);
  ASSERT_TRUE(rig.opened);
  // The socket was open before the stream began, so the first datagram read is the first packet of
  // a unit.
  bool unitStarts = true;
  int withExtension = 0;
  for (const Datagram& d : rig.Take(80)) {
    const RtpFields f = rtptest::ReadRtp(d.bytes);
    ASSERT_TRUE(f.valid);
    EXPECT_LE(d.bytes.size(), 800u);
    EXPECT_EQ(f.extension, unitStarts);
    // The marker is set on the last packet of a unit, so the packet after it starts the next one
    // and must carry the extension.
    unitStarts = f.marker;
    if (!f.extension) continue;
    ++withExtension;
    EXPECT_EQ(f.extensionProfile, 0x1000);
    ASSERT_GE(f.extensionData.size(), 4u);
    EXPECT_EQ(Bytes(f.extensionData.end() - 4, f.extensionData.end()), Bytes(4, 0)) << "a zero word ends the items";
    const std::map<uint16_t, Bytes> items = Items(f.extensionData);
    ASSERT_EQ(items.count(7), 1u);
    const Bytes& time = items.at(7);
    ASSERT_EQ(time.size(), 8u);
    // The top bytes are widened to unsigned before the shift, since a byte of 128 or more shifted
    // by 24 does not fit a signed 32-bit int.
    const std::time_t seconds = static_cast<std::time_t>(uint32_t{time[0]} << 24 | uint32_t{time[1]} << 16 | time[2] << 8 | time[3]);
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr)), 5);
    // The 90 minutes are split into 1 hour and 30 minutes, with the direction carried apart from
    // them.
    EXPECT_EQ(Bytes(time.begin() + 4, time.end()), (Bytes{1, 1, 30, 0})) << "west of UTC by 1:30";
    EXPECT_EQ(items.at(4), (Bytes{0, 1})) << "channel 1";
    EXPECT_EQ(items.at(12), (Bytes{0, 1}));
  }
  EXPECT_GE(withExtension, 10);
}

TEST(RtpFaults, HeaderExtensionItemsOfTheTestOnEveryPacket) {
  RtpDeviceConfig config;
  config.extension = devicesim::RtpExtension::kEveryPacket;
  // Neither value fills whole 4-byte words with its head, so both need padding: 4 + 5 bytes become
  // 12 and 4 + 2 become 8. With the closing zero word that makes the 24 bytes required below.
  config.extensionItems = {{14, {1, 2, 3, 4, 5}}, {13, {153, 0}}};
  Rig rig(config, RtpCodec::kG726_32);
  ASSERT_TRUE(rig.opened);
  for (const Datagram& d : rig.Take(10)) {
    const RtpFields f = rtptest::ReadRtp(d.bytes);
    ASSERT_TRUE(f.valid && f.extension);
    // Padded items: 4 + 5 bytes take 12, their length says so.
    ASSERT_GE(f.extensionData.size(), 24u);
    EXPECT_EQ(Bytes(f.extensionData.begin(), f.extensionData.begin() + 4), (Bytes{0, 14, 0, 12}));
    const std::map<uint16_t, Bytes> items = Items(f.extensionData);
    EXPECT_EQ(items.at(14), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(items.at(13), (Bytes{153, 0, 0, 0}));
    // At 32 kbit/s a G.726 sample takes 4 bits, so 80 bytes are 160 samples, or 20 ms of sound.
    EXPECT_EQ(d.bytes.size() - f.payloadOffset, 80u) << "the sound payload is whole behind it";
  }
}

}  // namespace
