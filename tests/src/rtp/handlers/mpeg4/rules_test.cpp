// The MPEG-4 rules on packets of the tests' own sender (RFC 3016 packetisation, written from
// the RFC and ISO/IEC 14496-2): frames up to the marker bit with their trailer byte, a new
// frame at a configuration header, one sample a packet in reorder mode, intra-only mode, the
// picture size from the layer header, frames too large for the sample, hostile packets, times.
#include <gtest/gtest.h>

#include "mpeg4_harness.h"

namespace rphtest {
namespace {

// Parts are joined byte for byte, so the result can serve as one packet's payload or as the
// expected content of a whole frame.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The sequence header and visual object header come first and the layer header last, so a picture
// can follow directly. The default size is 352 x 288.
Bytes Config(uint16_t width = 352, uint16_t height = 288) {
  return Concat({StartCodeUnit(0xB0, 1, 0x01), StartCodeUnit(0xB5, 1, 0x09), VolHeader(width, height)});
}

// What the output holds: each sample's bytes.
std::vector<Bytes> Data(Mpeg4Harness& h) {
  std::vector<Bytes> out;
  for (const RecordedSample& sample : h.output().Samples()) out.push_back(sample.data);
  return out;
}

// In direct mode a frame's sample ends with one extra byte: 0 when nothing was lost, 1 when
// packets are missing in the frame or a frame before it was lost.
Bytes WithTrailer(const Bytes& frame, uint8_t trailer) {
  Bytes out = frame;
  out.push_back(trailer);
  return out;
}

TEST(Mpeg4Frames, PacketsUpToTheMarkerAreOneFrameWithTrailerZero) {
  Mpeg4Harness h;
  const Bytes a = Concat({Config(), Vop(0, 300)});
  // The second and third packets hold no start code, so only their place before the marker makes
  // them part of the frame.
  const Bytes b(500, 0x21), c(200, 0x22);
  h.Receive(Mpeg4Packet(1, 9000, false, a));
  h.Receive(Mpeg4Packet(2, 9000, false, b));
  EXPECT_EQ(h.output().Count(), 0u) << "no frame before its marker";
  h.Receive(Mpeg4Packet(3, 9000, true, c));
  ASSERT_EQ(h.output().Count(), 1u);
  EXPECT_EQ(Data(h)[0], WithTrailer(Concat({a, b, c}), 0));
  EXPECT_TRUE(h.output().Samples()[0].syncPoint);
}

// One row gives the sequence numbers of four packets and the trailer byte expected on each of the
// two frames they form.
struct GapCase {
  const char* name;
  std::vector<uint16_t> sequences;  // of a three-packet frame, then a one-packet frame
  uint8_t firstTrailer;
  uint8_t secondTrailer;
};

class Mpeg4Gaps : public testing::TestWithParam<GapCase> {};

TEST_P(Mpeg4Gaps, ASkippedPacketMarksTheFrameItFallsInOnly) {
  const GapCase& c = GetParam();
  Mpeg4Harness h;
  // Parts 0 to 2 make the first frame and part 3 is the whole second frame.
  const Bytes parts[4] = {Concat({Config(), Vop(0, 40)}), Bytes(40, 1), Bytes(40, 2), Vop(1, 30)};
  for (size_t i = 0; i < c.sequences.size(); ++i) {
    // Both frames carry timestamp 100, so the marker on packets 2 and 3 is what separates them.
    h.Receive(Mpeg4Packet(c.sequences[i], 100, i == 2 || i == 3, parts[i]));
  }
  const std::vector<Bytes> data = Data(h);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].back(), c.firstTrailer);
  EXPECT_EQ(data[1].back(), c.secondTrailer);
  // The second frame must hold nothing of the first, whatever was lost there.
  EXPECT_EQ(data[1], WithTrailer(parts[3], c.secondTrailer));
}

// With 10, 11, 13, 14 the missing 12 falls inside the first frame, which gets trailer 1; 13 to 14
// is no gap, so the second gets 0. Sequence numbers are 16 bits wide: 65535 to 0 is a plain step,
// while 65535 to 1 skips one packet.
INSTANTIATE_TEST_SUITE_P(Sequences, Mpeg4Gaps,
                         testing::Values(GapCase{"InOrder", {10, 11, 12, 13}, 0, 0},
                                         GapCase{"GapBeforeTheLast", {10, 11, 13, 14}, 1, 0},
                                         GapCase{"AcrossTheWrap", {65534, 65535, 0, 1}, 0, 0},
                                         GapCase{"GapAcrossTheWrap", {65534, 65535, 1, 2}, 1, 0}),
                         [](const testing::TestParamInfo<GapCase>& info) { return info.param.name; });

TEST(Mpeg4Frames, AConfigurationHeaderInsideAFrameStartsItAnew) {
  Mpeg4Harness h;
  // This picture never gets its marker. When the configuration header arrives, its bytes are
  // discarded and not sent as a frame of their own.
  const Bytes stale = Vop(1, 100);
  const Bytes fresh = Concat({Config(), Vop(0, 80)});
  h.Receive(Mpeg4Packet(1, 100, false, stale));
  h.Receive(Mpeg4Packet(2, 200, true, fresh));
  ASSERT_EQ(h.output().Count(), 1u);
  // The trailer is 0 because the sequence numbers ran on from 1 to 2: giving up the unfinished
  // picture does not count as a packet loss.
  EXPECT_EQ(Data(h)[0], WithTrailer(fresh, 0));
}

TEST(Mpeg4Frames, ReorderModeDeliversEveryPacketAloneSyncedByItsMarker) {
  // Any reorder time other than 0 puts the harness in reorder mode, where samples carry no trailer
  // byte.
  Mpeg4Harness h(100);
  const Bytes a = Concat({Config(), Vop(0, 30)}), b(25, 7);
  h.Receive(Mpeg4Packet(1, 100, false, a));
  h.Receive(Mpeg4Packet(2, 100, true, b));
  const std::vector<RecordedSample> samples = h.output().Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].data, a);
  EXPECT_FALSE(samples[0].syncPoint);
  EXPECT_EQ(samples[1].data, b);
  EXPECT_TRUE(samples[1].syncPoint);
}

TEST(Mpeg4Frames, PayloadOnlyOffDeliversTheWholePacketInReorderMode) {
  Mpeg4Harness h(100);
  h.core().PutPayloadOnly(0);
  // The header extension is there to show that the sample keeps everything ahead of the payload
  // too, not just the fixed header.
  const Bytes packet = Mpeg4Packet(1, 100, true, Vop(0, 20), Extension({ExtensionItem(4, {0, 9})}));
  h.Receive(packet);
  ASSERT_EQ(h.output().Count(), 1u);
  EXPECT_EQ(Data(h)[0], packet);
}

TEST(Mpeg4IntraOnly, OnlyIntraFramesAndTheirConfigurationPass) {
  // The same stream runs through both modes, since direct mode judges whole frames and reorder
  // mode has to judge packet by packet.
  for (LONG reorderTime : {0, 100}) {
    Mpeg4Harness h(reorderTime);
    h.rules().PutIntraOnly(1);
    const Bytes key = Concat({Config(), Vop(0, 50)});
    const Bytes plainKey = Vop(0, 45);  // an I-VOP without configuration before it
    uint16_t sequence = 1;
    for (const Bytes& frame : {key, Vop(1, 40), Vop(2, 30), plainKey, Vop(1, 40)}) {
      h.Receive(Mpeg4Packet(sequence++, 100, false, frame));
      // The second packet of every frame has no start code and is the same each time, so whether
      // it passes can only follow from the picture that was begun before it.
      h.Receive(Mpeg4Packet(sequence++, 100, true, Bytes(20, 0x5C)));
    }
    const std::vector<Bytes> data = Data(h);
    if (reorderTime == 0) {
      // Two of five pictures remain. Their trailers are 0 although pictures were left out between
      // them, because every packet did arrive.
      ASSERT_EQ(data.size(), 2u);
      EXPECT_EQ(data[0], WithTrailer(Concat({key, Bytes(20, 0x5C)}), 0));
      EXPECT_EQ(data[1], WithTrailer(Concat({plainKey, Bytes(20, 0x5C)}), 0));
    } else {
      // Packet by packet: the start of a P or B picture and what continues it are dropped.
      ASSERT_EQ(data.size(), 4u);
      // Samples 0 and 1 are the first key picture and its continuation, 2 and 3 those of the
      // second; both P pictures and the B picture leave nothing.
      EXPECT_EQ(data[0], key);
      EXPECT_EQ(data[2], plainKey);
    }
  }
}

TEST(Mpeg4Snapshot, PassesUpToThePictureThatStartsWithALayerHeaderAndThenNothing) {
  Mpeg4Harness h;
  h.rules().StartSnapshot();
  // The layer header stands at the very start of this picture, which is what makes it the one the
  // snapshot waits for.
  const Bytes key = Concat({VolHeader(352, 288), Vop(0, 60)});
  const Bytes before = Vop(1, 30);
  h.Receive(Mpeg4Packet(1, 100, true, before));  // before the key picture: passed
  h.Receive(Mpeg4Packet(2, 200, false, key));
  h.Receive(Mpeg4Packet(3, 200, true, Bytes(30, 0x44)));
  // The marker completes the key picture but does not yet end the snapshot; that takes the arrival
  // of the following picture.
  EXPECT_EQ(h.rules().SnapshotDone(), 0);
  h.Receive(Mpeg4Packet(4, 300, true, Vop(1, 30)));  // the next picture ends the snapshot
  // This packet would qualify as a key picture itself. It is not delivered, which shows that one
  // snapshot yields one such picture.
  h.Receive(Mpeg4Packet(5, 400, true, Concat({VolHeader(352, 288), Vop(0, 60)})));
  EXPECT_EQ(h.rules().SnapshotDone(), 1);
  const std::vector<Bytes> data = Data(h);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0], WithTrailer(before, 0));
  EXPECT_EQ(data[1], WithTrailer(Concat({key, Bytes(30, 0x44)}), 0));
}

// `read` tells whether the header's size should be taken over; if false, the size known before
// must stay.
struct SizeCase {
  const char* name;
  VolOptions options;
  uint16_t width;
  uint16_t height;
  bool read;
};

class Mpeg4LayerSize : public testing::TestWithParam<SizeCase> {};

TEST_P(Mpeg4LayerSize, PictureSizeComesFromEachRectangularLayerHeader) {
  const SizeCase& c = GetParam();
  Mpeg4Harness h;
  // A first header sets 176 x 144, so a second one that is not read shows as that old size and not
  // as zero.
  h.Receive(Mpeg4Packet(1, 100, true, Concat({Config(176, 144), Vop(0, 10)})));
  h.Receive(Mpeg4Packet(2, 200, true, Concat({VolHeader(c.width, c.height, c.options), Vop(0, 10)})));
  LONG width = 0, height = 0;
  h.rules().GetPictureSize(&width, &height);
  EXPECT_EQ(width, c.read ? c.width : 176);
  EXPECT_EQ(height, c.read ? c.height : 144);
}

// The four switches each insert or change fields ahead of the width, moving the bit at which the
// size begins.
VolOptions With(bool id, bool aspect, bool vbv, bool fixed, uint16_t resolution = 25, uint8_t shape = 0) {
  VolOptions o;
  o.layerIdentifier = id;
  o.extendedAspect = aspect;
  o.vbvParameters = vbv;
  o.fixedRate = fixed;
  o.timeResolution = resolution;
  o.shape = shape;
  return o;
}

// A fixed rate adds an increment field whose width follows from the time resolution: 15 bits for
// 30000, 3 bits for 7. A reader that skips the wrong number of bits gets a wrong size. The binary
// shape writes no size at all, so its 640 x 480 never reaches the stream.
INSTANTIATE_TEST_SUITE_P(
    Headers, Mpeg4LayerSize,
    testing::Values(SizeCase{"Plain", With(false, false, false, false), 352, 288, true},
                    SizeCase{"LayerIdentifier", With(true, false, false, false), 640, 480, true},
                    SizeCase{"ExtendedAspect", With(false, true, false, false), 720, 576, true},
                    SizeCase{"VbvParameters", With(false, false, true, false), 1280, 720, true},
                    SizeCase{"FixedRate", With(false, false, false, true, 30000), 1920, 1080, true},
                    SizeCase{"OddSize", With(true, true, true, true, 7), 322, 242, true},
                    SizeCase{"BinaryShapeLeavesTheSize", With(false, false, false, false, 25, 1), 640, 480, false}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(Mpeg4LayerSize, AHeaderCutShortLeavesTheSize) {
  Mpeg4Harness h(100);
  h.Receive(Mpeg4Packet(1, 100, true, VolHeader(320, 240)));
  const Bytes whole = VolHeader(1280, 720, With(false, false, true, false));
  // Every cut keeps the four start code bytes but ends before the size. In this header the width
  // starts after bit 152, while the longest cut, 13 bytes or 104 bits, stops within the VBV
  // parameters.
  for (size_t cut = 4; cut < 14; ++cut) {
    h.Receive(Mpeg4Packet(static_cast<uint16_t>(2 + cut), 100, true, Bytes(whole.begin(), whole.begin() + cut)));
  }
  LONG width = 0, height = 0;
  h.rules().GetPictureSize(&width, &height);
  // The size from the complete first header must survive all ten fragments.
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
}

// A row gives the size of the first frame without its trailer and whether it should still go out.
struct LargeCase {
  const char* name;
  LONG frameBytes;  // payload bytes of the first frame
  bool delivered;
};

class Mpeg4LargeFrames : public testing::TestWithParam<LargeCase> {};

TEST_P(Mpeg4LargeFrames, AFrameThatDoesNotFitWithItsTrailerIsDroppedWholeAndTheNextIsDelivered) {
  const LargeCase& c = GetParam();
  Mpeg4Harness h;
  uint16_t sequence = 100;
  const LONG packetBytes = 1400;
  // The frame is cut into packets of 1400 bytes; the last one takes what is left and carries the
  // marker.
  for (LONG left = c.frameBytes; left > 0; left -= packetBytes) {
    const LONG size = left < packetBytes ? left : packetBytes;
    h.Receive(Mpeg4Packet(sequence++, 100, left <= packetBytes, Bytes(static_cast<size_t>(size), 0x61)));
  }
  const Bytes next = Vop(1, 64);
  h.Receive(Mpeg4Packet(sequence++, 200, true, next));
  const std::vector<Bytes> data = Data(h);
  if (c.delivered) {
    ASSERT_EQ(data.size(), 2u);
    // The extra byte is the trailer, which has to fit in the same buffer as the payload.
    EXPECT_EQ(data[0].size(), static_cast<size_t>(c.frameBytes) + 1);
    EXPECT_EQ(data[1], WithTrailer(next, 0));
  } else {
    ASSERT_EQ(data.size(), 1u) << "the large frame is not cut";
    EXPECT_EQ(data[0], WithTrailer(next, 1)) << "the next frame shows the loss";
  }
}

// The harness gives its buffers kFrameBytes bytes. A payload of kFrameBytes - 1 plus the trailer
// fills one exactly; one payload byte more leaves no room for the trailer, so the frame is
// dropped.
INSTANTIATE_TEST_SUITE_P(Sizes, Mpeg4LargeFrames,
                         testing::Values(LargeCase{"FillsTheSample", CMpeg4PayloadRules::kFrameBytes - 1, true},
                                         LargeCase{"OneByteTooMany", CMpeg4PayloadRules::kFrameBytes, false},
                                         LargeCase{"Far", CMpeg4PayloadRules::kFrameBytes * 2, false}),
                         [](const testing::TestParamInfo<LargeCase>& info) { return info.param.name; });

// Direct mode builds a frame in the output sample that will carry it, from its first packet
// on. With one output buffer, a sample kept by a frame that was left half-built would starve
// every frame after it; a frame that finds no free buffer is lost as a whole.
struct PendingCase {
  const char* name;
  bool workerRestartsMidFrame;  // else the test itself holds the only buffer during frame 1
  uint8_t nextTrailer;
};

class Mpeg4PendingSample : public testing::TestWithParam<PendingCase> {};

TEST_P(Mpeg4PendingSample, AFrameThatCannotBeFinishedGivesItsSampleBack) {
  const PendingCase& c = GetParam();
  Mpeg4Harness h(0, CMpeg4PayloadRules::kFrameBytes, 1);
  // Everything runs on this thread, so waiting for a buffer that the test itself holds would never
  // end; the request has to fail instead.
  h.output().FailWhenNoBufferIsFree();
  uint16_t sequence = 10;
  const Bytes head = Concat({Config(), Vop(0, 100)});
  // With a single buffer, one that is not returned in a round is already missing in the next.
  for (int round = 0; round < 3; ++round) {
    IMediaSample* held = nullptr;
    if (!c.workerRestartsMidFrame) {
      // The test takes the only buffer before the frame starts, so the frame finds none at its
      // first packet.
      ASSERT_EQ(h.output().GetDeliveryBuffer(&held), S_OK);
    }
    h.Receive(Mpeg4Packet(sequence++, 3000u * round, false, head));
    if (c.workerRestartsMidFrame) {
      // Ending the worker must release the sample of the frame begun above. The restart passes
      // false, for direct mode, so the next round begins the same way.
      h.rules().WorkerEnding();
      h.rules().WorkerStarted(false);
      IMediaSample* probe = nullptr;
      ASSERT_EQ(h.output().GetDeliveryBuffer(&probe), S_OK) << "the worker's end gave the frame's sample back";
      probe->Release();
    } else {
      // The rest of the frame, marker included, arrives while the buffer is still held; releasing
      // it earlier would let this packet find a free one.
      h.Receive(Mpeg4Packet(sequence++, 3000u * round, true, Bytes(50, 0x44)));
      held->Release();
    }
  }
  EXPECT_EQ(h.output().Count(), 0u) << "no part of an unfinished frame goes out";
  const Bytes next = Concat({Config(), Vop(0, 80)});
  h.Receive(Mpeg4Packet(sequence++, 9000, true, next));
  const std::vector<Bytes> data = Data(h);
  ASSERT_EQ(data.size(), 1u) << "the next frame finds its sample";
  // After a worker restart nothing counts as lost and the trailer is 0. A frame that found no
  // buffer is a loss, which the next delivered frame reports with 1.
  EXPECT_EQ(data[0], WithTrailer(next, c.nextTrailer));
}

INSTANTIATE_TEST_SUITE_P(Cases, Mpeg4PendingSample,
                         testing::Values(PendingCase{"WorkerEndsMidFrame", true, 0},
                                         PendingCase{"NoBufferForTheFrame", false, 1}),
                         [](const testing::TestParamInfo<PendingCase>& info) { return info.param.name; });

TEST(Mpeg4Hostile, BrokenPacketsAreDroppedAndTheStreamGoesOn) {
  Mpeg4Harness h;
  const Bytes frame = Concat({Config(), Vop(0, 40)});
  Bytes extensionPastEnd = Mpeg4Packet(2, 100, false, Bytes(8, 1), Extension({ExtensionItem(4, {0, 1})}));
  // The fixed RTP header takes 12 bytes and the extension header four more, so byte 15 is the low
  // byte of the extension length, counted in 32-bit words.
  extensionPastEnd[15] = 0x40;  // the extension claims 64 words
  Bytes itemPastExtension = Mpeg4Packet(3, 100, false, Bytes(8, 1), Extension({ExtensionItem(14, {1, 2, 3, 4})}));
  itemPastExtension[19] = 0x7F;  // the item claims 127 bytes
  Bytes csrc = Mpeg4Packet(4, 100, false, Bytes(8, 1));
  // 0x8F is version 2 with a CSRC count of 15, which calls for 60 bytes of list where only 8
  // follow the header.
  csrc[0] = 0x8F;
  Bytes padding = Mpeg4Packet(5, 100, false, Bytes(8, 1));
  padding[0] = 0xA0;
  // The first two are shorter than the 12-byte RTP header, the second by a single byte. The last
  // two have a sound header but an empty payload and a start code without its code byte.
  const std::vector<Bytes> hostile = {Bytes{0x80},     Bytes(11, 0x80),    extensionPastEnd, itemPastExtension,
                                      csrc,            padding,            Mpeg4Packet(6, 100, true, {}),
                                      Mpeg4Packet(7, 100, true, {0, 0, 1})};
  // Receive answers S_OK to a broken packet too, so the sender is not told of the drop.
  for (const Bytes& packet : hostile) EXPECT_EQ(h.Receive(packet), S_OK);
  // Whatever the packets above produced is set aside; the test judges only the frame that follows.
  h.output().Clear();
  h.Receive(Mpeg4Packet(20, 900, true, frame));
  ASSERT_EQ(h.output().Count(), 1u);
  // The good frame is whole, yet its trailer is 1 because the jump to sequence number 20 counts as
  // a loss before it.
  EXPECT_EQ(Data(h)[0], WithTrailer(frame, 1));
}

TEST(Mpeg4Times, RtpTimeWhenEnabledElseAFrameCounter) {
  Mpeg4Harness enabled;
  enabled.rules().Stamp().PutTimeStampEnable(1);
  enabled.Receive(Mpeg4Packet(1, 90000, true, Vop(0, 10)));
  std::vector<RecordedSample> samples = enabled.output().Samples();
  ASSERT_EQ(samples.size(), 1u);
  // 90000 ticks of the 90 kHz clock are one second, or 10,000,000 units of 100 ns; the stop time
  // is one unit later.
  EXPECT_EQ(samples[0].start, 10000000);
  EXPECT_EQ(samples[0].stop, 10000001);

  Mpeg4Harness wrapping;
  wrapping.rules().Stamp().PutTimeStampEnable(1);
  wrapping.Receive(Mpeg4Packet(1, 4294800000u, true, Vop(0, 10)));
  wrapping.Receive(Mpeg4Packet(2, 4294900000u, true, Vop(1, 10)));
  wrapping.Receive(Mpeg4Packet(3, 10000, true, Vop(1, 10)));  // past 2^32
  samples = wrapping.output().Samples();
  ASSERT_EQ(samples.size(), 3u);
  // 100-ns units of the 90 kHz clock: ticks x 1000 / 9.
  EXPECT_NEAR(static_cast<double>(samples[1].start), 4294900000.0 * 1000 / 9, 1.0);
  // The timestamp 10000 counts on past the 32-bit wrap: 4294967296 + 10000 = 4294977296. The
  // tolerance of 1 allows for the division by 9, which leaves a fraction.
  EXPECT_NEAR(static_cast<double>(samples[2].start), 4294977296.0 * 1000 / 9, 1.0);

  Mpeg4Harness counted;
  // The timestamps lie a second apart but are not used without the time stamp option: the frames
  // start at 1, 2 and 3 and each stops where the next begins.
  for (uint16_t i = 0; i < 3; ++i) counted.Receive(Mpeg4Packet(i, 90000u * i, true, Vop(1, 10)));
  samples = counted.output().Samples();
  ASSERT_EQ(samples.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(samples[i].start, static_cast<REFERENCE_TIME>(i + 1));
    EXPECT_EQ(samples[i].stop, static_cast<REFERENCE_TIME>(i + 2));
  }
}

}  // namespace
}  // namespace rphtest
