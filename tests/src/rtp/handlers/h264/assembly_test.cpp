// Frames rebuilt from packets of the tests' own sender (RFC 6184): single NAL units, STAP-A
// and FU-A, the NAL-unit order checks inside a frame, the trailer byte, and the packets the
// handler refuses. Each row: the payloads sent in sequence (the marker on those marked), and
// the frames that come out, as their NAL units and trailer byte.
#include <gtest/gtest.h>

#include "h264_harness.h"

namespace rphtest {
namespace {

struct Sent {
  Bytes payload;
  bool marker = false;
};

struct ExpectedFrame {
  std::vector<Nal> nals;
  uint8_t trailer;
};

// The start-code switch stands last with a default, so rows with bare NAL units can leave it out.
struct AssemblyCase {
  const char* name;
  std::vector<Sent> sent;
  std::vector<ExpectedFrame> frames;
  LONG startCodeInput = 0;
};

// The marker goes on the last fragment alone, as it ends the frame. The NAL unit must yield at
// least one fragment, because back() needs one.
std::vector<Sent> Fragments(const Bytes& nal, size_t size, bool marker) {
  std::vector<Sent> sent;
  for (const Bytes& fragment : FuA(nal, size)) sent.push_back({fragment, false});
  sent.back().marker = marker;
  return sent;
}

std::vector<Sent> Join(std::initializer_list<std::vector<Sent>> parts) {
  std::vector<Sent> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Four bytes are used on input although the handler writes three, so the output cannot simply be
// the input passed through.
Bytes StartCode4(const Bytes& nal) {
  Bytes out = {0, 0, 0, 1};
  out.insert(out.end(), nal.begin(), nal.end());
  return out;
}

TEST(H264Assembly, RowsOfPacketsGiveTheirFrames) {
  // Some rows index the fragments of this IDR slice at size 40 as 0, 1 and 2 and put the marker on
  // the last, so its length must keep cutting into exactly three.
  const Bytes sps = TestSps(), pps = TestPps(), idr = IdrSlice(100), p = PSlice(60);
  const Bytes keyFrameStart = StapA({sps, pps});
  // A frame that is dropped does not by itself set the next trailer to 1. That happens in two
  // rows: the IDR slice without its sequence parameter set, and the P frames before the first key
  // frame. In the literal payloads, 0x5C is an FU-A indicator (type 28) and 0xC1 sets start and
  // end bits together; the STAP-A row announces a unit of 9 bytes where 2 follow.
  const AssemblyCase cases[] = {
      {"single NAL units, the marker on the last", {{sps}, {pps}, {idr, true}}, {{{sps, pps, idr}, 0}}},
      {"FU-A start, middle, end", Join({{{sps}, {pps}}, Fragments(idr, 30, true)}), {{{sps, pps, idr}, 0}}},
      {"STAP-A with the parameter sets", Join({{{keyFrameStart}}, Fragments(idr, 40, true)}), {{{sps, pps, idr}, 0}}},
      {"a P frame follows a completed frame",
       {{sps}, {pps}, {idr, true}, {p, true}},
       {{{sps, pps, idr}, 0}, {{p}, 0}}},
      {"FU-A abandoned by a single NAL unit", Join({{{sps}, {pps}}, {Fragments(idr, 30, false)[0]}, {{sps}, {pps}, {idr, true}}}),
       {{{sps, pps, idr}, 0}}},
      {"an IDR slice without a sequence parameter set is dropped",
       {{pps}, {idr, true}, {sps}, {pps}, {idr, true}},
       {{{sps, pps, idr}, 1}}},
      {"a second sequence parameter set begins a new frame",
       {{sps}, {pps}, {sps}, {pps}, {idr, true}},
       {{{sps, pps, idr}, 0}}},
      {"P frames before the first key frame are dropped",
       {{p, true}, {p, true}, {sps}, {pps}, {idr, true}, {p, true}},
       {{{sps, pps, idr}, 1}, {{p}, 0}}},
      {"an FU-A end without its start", Join({{{sps}, {pps}, {idr, true}}, {Fragments(p, 20, true).back()}, {{p, true}}}),
       {{{sps, pps, idr}, 0}, {{p}, 0}}},
      {"an FU-A with start and end bits", {{sps}, {pps}, {idr, true}, {{0x5C, 0xC1, 1, 2, 3}, true}, {p, true}},
       {{{sps, pps, idr}, 0}, {{p}, 0}}},
      {"an FU-A start with the marker", {{sps}, {pps}, {idr, true}, {FuA(p, 20)[0], true}, {p, true}},
       {{{sps, pps, idr}, 0}, {{p}, 0}}},
      {"an FU-A without its header byte", {{sps}, {pps}, {idr, true}, {{0x5C}, true}, {p, true}},
       {{{sps, pps, idr}, 0}, {{p}, 0}}},
      {"STAP-B, MTAP, FU-B and type 0 drop the frame",
       {{sps}, {pps}, {{0x19, 0, 0}}, {sps}, {pps}, {{0x1D, 0x85, 1}}, {sps}, {pps}, {{0x1A, 0, 0}}, {sps}, {pps}, {{0x00, 1}},
        {sps}, {pps}, {idr, true}},
       {{{sps, pps, idr}, 0}}},
      {"a STAP-A unit past the packet drops the frame", {{sps}, {{24, 0, 9, 0x67, 1}}, {sps}, {pps}, {idr, true}},
       {{{sps, pps, idr}, 0}}},
      {"payloads with start codes", {{StartCode4(sps)}, {StartCode4(pps)}, {StartCode4(idr), true}},
       {{{sps, pps, idr}, 0}},
       1},
      {"FU-A behind a start code",
       Join({{{StartCode4(sps)}, {StartCode4(pps)}},
             {{StartCode4(FuA(idr, 40)[0])}, {StartCode4(FuA(idr, 40)[1])}, {StartCode4(FuA(idr, 40)[2]), true}}}),
       {{{sps, pps, idr}, 0}},
       1},
  };
  for (const AssemblyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each row keeps an abandoned frame or a seen key frame from reaching the
    // next one.
    H264Harness h;
    h.rules().PutStartCodeInput(c.startCodeInput);
    uint16_t sequence = 100;
    uint32_t timestamp = 9000;
    for (const Sent& sent : c.sent) {
      // The sequence numbers run without a gap, so a trailer of 1 in these rows cannot come from
      // packet loss.
      h.Feed(H264Packet(sequence++, timestamp, sent.marker, sent.payload));
      // Packets of one frame share a timestamp, and 3600 ticks are 40 ms of the 90 kHz clock. In
      // the row with a second parameter set the timestamp does not move, so there the new frame is
      // recognised by the order of the NAL units.
      if (sent.marker) timestamp += 3600;
    }
    const std::vector<DeliveredFrame> frames = h.Frames();
    ASSERT_EQ(frames.size(), c.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(SplitAnnexB(frames[i].stream), c.frames[i].nals) << "frame " << i;
      EXPECT_EQ(frames[i].trailer, c.frames[i].trailer) << "frame " << i;
      // Each sample is a sync point, those with a P slice included.
      EXPECT_TRUE(frames[i].sample.syncPoint);
    }
  }
}

TEST(H264Assembly, EachNalUnitStandsBehindAThreeByteStartCode) {
  std::vector<Sent> idr = Fragments(IdrSlice(90), 25, true);
  H264Harness fresh;
  uint16_t sequence = 1;
  for (const Bytes& payload : {TestSps(), TestPps()}) fresh.Feed(H264Packet(sequence++, 0, false, payload));
  for (const Sent& s : idr) fresh.Feed(H264Packet(sequence++, 0, s.marker, s.payload));
  ASSERT_EQ(fresh.Frames().size(), 1u);
  Bytes expected = {0, 0, 1};
  // A start code is added behind each unit, so one too many stands at the end; the resize below
  // takes off those 3 bytes before the trailer is added.
  for (const Bytes& nal : {TestSps(), TestPps(), IdrSlice(90)}) {
    expected.insert(expected.end(), nal.begin(), nal.end());
    expected.insert(expected.end(), {0, 0, 1});
  }
  expected.resize(expected.size() - 3);
  expected.push_back(0);  // the trailer
  EXPECT_EQ(fresh.output().Samples()[0].data, expected);
}

TEST(H264Assembly, AFrameLargerThanTwoMebibytesIsDroppedAndTheNextComesWhole) {
  H264Harness h;
  uint16_t sequence = 1;
  h.Feed(H264Packet(sequence++, 0, false, TestSps()));
  h.Feed(H264Packet(sequence++, 0, false, TestPps()));
  // The slice's 0x200000 bytes fill the 2 MiB by themselves, so with the parameter sets the frame
  // is over the limit.
  const std::vector<Bytes> huge = FuA(NalUnit(0x65, 0x200000, 0x11), 60000);
  for (size_t i = 0; i < huge.size(); ++i) h.Feed(H264Packet(sequence++, 0, i + 1 == huge.size(), huge[i]));
  EXPECT_EQ(h.Frames().size(), 0u);
  // The next frame brings its own parameter sets and IDR slice, so it can be rebuilt without
  // anything from the dropped one.
  h.Feed(H264Packet(sequence++, 3600, false, TestSps()));
  h.Feed(H264Packet(sequence++, 3600, false, TestPps()));
  h.Feed(H264Packet(sequence++, 3600, true, IdrSlice()));
  const std::vector<DeliveredFrame> frames = h.Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(SplitAnnexB(frames[0].stream), (std::vector<Nal>{TestSps(), TestPps(), IdrSlice()}));
}

TEST(H264Assembly, APacketSkippedToMarksItsFrame) {
  H264Harness h;
  h.Feed(H264Packet(1, 0, false, TestSps()));
  h.Feed(H264Packet(2, 0, false, TestPps()));
  h.Feed(H264Packet(3, 0, true, IdrSlice()));
  const std::vector<Bytes> p = FuA(PSlice(90), 30);
  h.Feed(H264Packet(4, 3600, false, p[0]));
  // The middle fragment is never fed. The frame is still delivered, with 1 as its trailer, and the
  // mark does not spread to the frame after it. The damaged frame's content is not compared.
  h.Feed(H264Packet(6, 3600, true, p[2]));  // 5 lost
  h.Feed(H264Packet(7, 7200, true, PSlice()));
  const std::vector<DeliveredFrame> frames = h.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].trailer, 1) << "the frame that lost a packet";
  EXPECT_EQ(frames[2].trailer, 0);
  EXPECT_EQ(SplitAnnexB(frames[2].stream), (std::vector<Nal>{PSlice()}));
}

}  // namespace
}  // namespace rphtest
