// The packet listener and the two pins: the header check and the sorting by payload type, the
// callback's answers, the queues' bound while nothing drains them, the pins' type and
// buffers, and delivery of each packet whole on its pin, none held back by a wake-up that
// found its queue empty.
#include <gtest/gtest.h>

#include <vector>

#include "lumora/media_types.h"
#include "receiver_graph.h"
#include "rtp/rtsp/rtsp_packet_listener.h"
#include "rtp/rtsp/rtsp_session_thread.h"
#include "rtsp_library.h"  // WaitFor

namespace {

using rtsp_receiver_test::PacketsOf;
using rtsp_receiver_test::ReceiverGraph;
using rtsp_test::WaitFor;

std::vector<BYTE> Packet(BYTE first, BYTE second, uint16_t seq, size_t length = 40) {
  std::vector<BYTE> packet(length, 0x5A);
  packet[0] = first;
  packet[1] = second;
  packet[2] = static_cast<BYTE>(seq >> 8);
  packet[3] = static_cast<BYTE>(seq);
  return packet;
}

struct ListenerRow {
  const char* what;
  BYTE first;
  BYTE second;
  LONG answer;
  LONG video;  // packets queued
  LONG audio;
};

TEST(PacketListener, ChecksTheHeaderAndSortsByPayloadType) {
  const ListenerRow rows[] = {
      {"H264", 0x80, 96, 0, 1, 0},        {"H264Marker", 0x80, 0xE0, 0, 1, 0}, {"Pt98", 0x80, 98, 0, 1, 0},
      {"Pcmu", 0x80, 0, 0, 0, 1},         {"Pt97", 0x80, 97, 0, 0, 1},         {"Pt99", 0x80, 99, 0, 0, 1},
      {"Pt100", 0x80, 100, 0, 0, 1},      {"Extension", 0x90, 96, 0, 1, 0},    {"Pcma", 0x80, 8, 0, 0, 0},
      {"Padding", 0xA0, 96, -1, 0, 0},    {"OneCsrc", 0x81, 96, -1, 0, 0},     {"Version1", 0x40, 96, -1, 0, 0},
  };
  for (const ListenerRow& row : rows) {
    RtspReceiverShared gd;
    COverRTSPThread context(&gd);
    const std::vector<BYTE> packet = Packet(row.first, row.second, 1);
    EXPECT_EQ(RtspListenerCallback(0, 0, static_cast<LONG>(packet.size()), packet.data(), &context), row.answer)
        << row.what;
    EXPECT_EQ(gd.videoQueue->NumOfData(), row.video) << row.what;
    EXPECT_EQ(gd.audioQueue->NumOfData(), row.audio) << row.what;
  }
  RtspReceiverShared gd;
  COverRTSPThread context(&gd);
  const std::vector<BYTE> packet = Packet(0x80, 96, 1);
  EXPECT_EQ(RtspListenerCallback(0, 0, 1, packet.data(), &context), -1) << "shorter than 2 bytes";
  EXPECT_EQ(RtspListenerCallback(0, 0, 40, nullptr, &context), -1);
  // The queued copy is the whole packet, its length in the entry's extra word.
  ASSERT_EQ(RtspListenerCallback(0, 0, 40, packet.data(), &context), 0);
  BYTE* queued = nullptr;
  DWORD_PTR size = 1;
  DWORD_PTR length = 0;
  gd.videoQueue->GetData(&queued, &size, &length);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(std::vector<BYTE>(queued, queued + length), packet);
  delete[] queued;
}

TEST(PacketListener, RefusesAPacketLongerThanThePinsBuffers) {
  RtspReceiverShared gd;
  const std::vector<BYTE> fits = Packet(0x80, 96, 1, kRtspMaxPacketBytes);
  const std::vector<BYTE> over = Packet(0x80, 96, 2, kRtspMaxPacketBytes + 1);
  EXPECT_EQ(TakeRtspPacket(gd, static_cast<LONG>(fits.size()), fits.data()), 0);
  EXPECT_EQ(TakeRtspPacket(gd, static_cast<LONG>(over.size()), over.data()), -1);
  EXPECT_EQ(gd.videoQueue->NumOfData(), 1);
  EXPECT_EQ(gd.refusedPackets.load(), 1);
}

// Nothing drains the queues while the graph is stopped: the oldest packets go, counted, and
// the newest stay.
TEST(PacketListener, AFullQueueLosesItsOldestPackets) {
  RtspReceiverShared gd;
  const LONG extra = 25;
  for (LONG i = 0; i < kRtspQueueLimit + extra; ++i) {
    const std::vector<BYTE> packet = Packet(0x80, 0, static_cast<uint16_t>(i));
    ASSERT_EQ(TakeRtspPacket(gd, static_cast<LONG>(packet.size()), packet.data()), 0);
  }
  EXPECT_EQ(gd.audioQueue->NumOfData(), kRtspQueueLimit);
  EXPECT_EQ(gd.audioDropped.load(), extra);
  EXPECT_EQ(gd.videoDropped.load(), 0);
  BYTE* head = nullptr;
  DWORD_PTR size = 0;
  DWORD_PTR length = 0;
  gd.audioQueue->GetData(&head, &size, &length);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head[2] << 8 | head[3], extra) << "the first packet left is the oldest one kept";
  delete[] head;
}

// The wake-up rule the pins and the relay share: a consumer that found its queue empty lowers
// the queue's event only while the queue is still empty.
TEST(PacketQueue, LoweringTheEventKeepsTheWakeUpOfAnEntryQueuedMeanwhile) {
  CQueueManage queue;
  SetEvent(queue.GetEvent());  // a wake-up with nothing queued
  EXPECT_TRUE(queue.ResetEventWhenEmpty());
  EXPECT_EQ(WaitForSingleObject(queue.GetEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  queue.PutData(new BYTE[4], 0, 4);  // queued between the look and the lowering
  EXPECT_FALSE(queue.ResetEventWhenEmpty());
  EXPECT_EQ(WaitForSingleObject(queue.GetEvent(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(PacketPins, OfferOnlyTheRtpPacketTypeWithFiveBuffersOf200000Bytes) {
  ReceiverGraph graph;
  ASSERT_TRUE(graph.Built());
  for (CRTSPPacketSender* pin : {graph.filter->VideoPin(), graph.filter->AudioPin()}) {
    CMediaType type;
    EXPECT_EQ(pin->GetMediaType(0, &type), S_OK);
    EXPECT_TRUE(*type.Type() == MEDIATYPE_Stream);
    EXPECT_TRUE(*type.Subtype() == MEDIASUBTYPE_RtpPacket);
    EXPECT_EQ(pin->GetMediaType(1, &type), VFW_S_NO_MORE_ITEMS);
    EXPECT_EQ(pin->GetMediaType(-1, &type), E_INVALIDARG);
  }
  for (lumora::sinks::CaptureSink* sink : {graph.video, graph.audio}) {
    ALLOCATOR_PROPERTIES properties{};
    bool own = false;
    ASSERT_TRUE(sink->NegotiatedAllocator(properties, own));
    EXPECT_EQ(properties.cBuffers, 5);
    EXPECT_GE(properties.cbBuffer, 200000);
  }
}

TEST(PacketPins, EachPacketReachesItsPinWholeAndInOrder) {
  ReceiverGraph graph;
  ASSERT_TRUE(graph.Built());
  ASSERT_EQ(graph.Run(), S_OK);
  RtspReceiverShared& gd = *graph.filter->Shared();
  std::vector<std::vector<BYTE>> sentVideo;
  for (uint16_t seq = 0; seq < 200; ++seq) {
    const std::vector<BYTE> packet = Packet(0x80, seq % 2 == 0 ? 96 : 0, seq, 100 + seq * 7);
    ASSERT_EQ(TakeRtspPacket(gd, static_cast<LONG>(packet.size()), packet.data()), 0);
    if (seq % 2 == 0) sentVideo.push_back(packet);
  }
  ASSERT_TRUE(WaitFor([&] { return PacketsOf(*graph.video).size() >= 100 && PacketsOf(*graph.audio).size() >= 100; },
                      20));
  std::vector<std::vector<BYTE>> delivered;
  for (const auto& sample : graph.video->Samples()) {
    if (!sample.data.empty()) delivered.push_back(sample.data);
    EXPECT_EQ(sample.timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
  }
  EXPECT_EQ(delivered, sentVideo);
  for (const auto& packet : PacketsOf(*graph.audio)) EXPECT_EQ(packet.payloadType, 0);
}

// The pins wake on their queue's event. A wake-up that finds the queue empty (the filter
// wakes both pins when it pauses from stopped) delivers an empty sample and lowers the
// event; a packet queued in that moment must keep its wake-up and arrive without waiting for
// another.
TEST(PacketPins, APacketQueuedJustAfterAnEmptyWakeUpIsStillDelivered) {
  ReceiverGraph graph;
  ASSERT_TRUE(graph.Built());
  ASSERT_EQ(graph.Run(), S_OK);
  RtspReceiverShared& gd = *graph.filter->Shared();
  for (uint16_t round = 0; round < 20; ++round) {
    const size_t before = graph.video->SampleCount();
    SetEvent(gd.videoQueue->GetEvent());
    Sleep(3);
    const std::vector<BYTE> packet = Packet(0x80, 96, round);
    ASSERT_EQ(TakeRtspPacket(gd, static_cast<LONG>(packet.size()), packet.data()), 0);
    ASSERT_TRUE(WaitFor([&] { return PacketsOf(*graph.video).size() == round + 1u; }, 5))
        << "round " << round << ": the packet is still queued";
    EXPECT_GE(graph.video->SampleCount(), before + 1);
  }
}

TEST(PacketPins, PausingFromStoppedWakesEachPinOnce) {
  ReceiverGraph graph;
  ASSERT_TRUE(graph.Built());
  ASSERT_EQ(graph.Pause(), S_OK);
  ASSERT_TRUE(graph.video->WaitForSamples(1, 10000));
  ASSERT_TRUE(graph.audio->WaitForSamples(1, 10000));
  EXPECT_TRUE(graph.video->Sample(0).data.empty());
  Sleep(100);
  EXPECT_EQ(graph.video->SampleCount(), 1u) << "one empty sample, not a stream of them";
  FILTER_STATE state = State_Stopped;
  EXPECT_EQ(graph.filter->GetState(0, &state), VFW_S_CANT_CUE);
  EXPECT_EQ(state, State_Paused);
}

}  // namespace
