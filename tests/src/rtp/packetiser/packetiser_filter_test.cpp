// The packetiser in a graph: push source (encoded sound) -> "G726 RTP SPH Filter" -> capture
// sink. What it accepts and offers, the buffers it negotiates, the packets it delivers and what
// Receive answers upstream.
#include <gtest/gtest.h>

#include <debugapi.h>
#include <dshow_sinks.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lumora/class_ids.h"
#include "lumora/g726_rtp_sph.h"
#include "lumora/media_types.h"
#include "push_source.h"
#include "rtp/packetiser/g726_rtp_sph.h"
#include "rtp_graph.h"

namespace {

using lumora::sinks::CaptureSink;
using rtp_test::PushSource;
using Bytes = std::vector<BYTE>;

CMediaType Type(const GUID& major, const GUID& sub) {
  CMediaType type;
  type.SetType(&major);
  type.SetSubtype(&sub);
  return type;
}

CMediaType G726Type() { return Type(MEDIATYPE_Audio, FOURCCMap(0x0045)); }

CG726RTPSPH* MakePacketiser() {
  HRESULT hr = E_FAIL;
  auto* filter = static_cast<CG726RTPSPH*>(CG726RTPSPH::CreateInstance(nullptr, &hr));
  EXPECT_EQ(hr, S_OK);
  return filter;
}

class PacketiserGraph : public rtp_test::RtpGraphTest {
 protected:
  void Build(const CMediaType& input = G726Type()) {
    source_ = new PushSource(input, 70000);
    Add(source_, u"Source");
    packetiser_ = MakePacketiser();
    Add(packetiser_, u"Packetiser");
    sink_ = new CaptureSink();
    sink_->AcceptMediaType(Type(MEDIATYPE_Stream, MEDIASUBTYPE_RtpPacket));
    Add(sink_, u"Sink");
    ASSERT_EQ(S_OK, Connect(source_, packetiser_));
    ASSERT_EQ(S_OK, Connect(packetiser_, sink_));
    ASSERT_EQ(S_OK, Run());
  }
  std::vector<Bytes> Packets() const {
    std::vector<Bytes> out;
    for (const auto& sample : sink_->Samples()) out.push_back(sample.data);
    return out;
  }

  PushSource* source_ = nullptr;
  CG726RTPSPH* packetiser_ = nullptr;
  CaptureSink* sink_ = nullptr;
};

struct InputCase {
  const char* name;
  GUID major;
  GUID sub;
  HRESULT result;
};

class PacketiserInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(PacketiserInput, AcceptsEncodedSoundAndThePrivateSubtypesOnly) {
  CG726RTPSPH* packetiser = MakePacketiser();
  packetiser->AddRef();
  const CMediaType type = Type(GetParam().major, GetParam().sub);
  EXPECT_EQ(packetiser->CheckInputType(&type), GetParam().result);
  packetiser->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Types, PacketiserInput,
    ::testing::Values(InputCase{"G726", MEDIATYPE_Audio, FOURCCMap(0x0045), S_OK},
                      InputCase{"MuLaw", MEDIATYPE_Audio, MEDIASUBTYPE_MULAW, S_OK},
                      InputCase{"SphVideo", MEDIATYPE_Video, MEDIASUBTYPE_SphVideo, S_OK},
                      InputCase{"RtpVideoPacket", MEDIATYPE_Video, MEDIASUBTYPE_RtpVideoPacket, S_OK},
                      InputCase{"Pcm", MEDIATYPE_Audio, MEDIASUBTYPE_PCM, E_INVALIDARG},
                      InputCase{"G726AsVideo", MEDIATYPE_Video, FOURCCMap(0x0045), E_INVALIDARG},
                      InputCase{"RtpPacketStream", MEDIATYPE_Stream, MEDIASUBTYPE_RtpPacket, E_INVALIDARG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacketiserTypes, OffersTheRtpPacketTypeAtPositionZeroOnly) {
  CG726RTPSPH* packetiser = MakePacketiser();
  packetiser->AddRef();
  CMediaType type;
  EXPECT_EQ(packetiser->GetMediaType(-1, &type), E_INVALIDARG);
  EXPECT_EQ(packetiser->GetMediaType(1, &type), VFW_S_NO_MORE_ITEMS);
  ASSERT_EQ(packetiser->GetMediaType(0, &type), S_OK);
  EXPECT_EQ(*type.Type(), MEDIATYPE_Stream);
  EXPECT_EQ(*type.Subtype(), MEDIASUBTYPE_RtpPacket);
  EXPECT_EQ(type.FormatLength(), 0u);
  packetiser->Release();
}

TEST_F(PacketiserGraph, NegotiatesAHundredBuffersOf64000Bytes) {
  Build();
  ALLOCATOR_PROPERTIES properties{};
  bool own = true;
  ASSERT_TRUE(sink_->NegotiatedAllocator(properties, own));
  EXPECT_GE(properties.cBuffers, 100);
  EXPECT_GE(properties.cbBuffer, 64000);
}

// An allocator that grants at most `grant` of what it is asked.
class ShortAllocator : public CMemAllocator {
 public:
  ShortAllocator(ALLOCATOR_PROPERTIES grant, HRESULT* phr)
      : CMemAllocator(NAME("Short allocator"), nullptr, phr), grant_(grant) {}
  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override {
    ALLOCATOR_PROPERTIES granted = *request;
    granted.cBuffers = std::min(granted.cBuffers, grant_.cBuffers);
    granted.cbBuffer = std::min(granted.cbBuffer, grant_.cbBuffer);
    return CMemAllocator::SetProperties(&granted, actual);
  }

 private:
  ALLOCATOR_PROPERTIES grant_;
};

TEST(PacketiserBuffers, RefusesAnAllocatorThatGrantsLess) {
  CG726RTPSPH* packetiser = MakePacketiser();
  packetiser->AddRef();
  for (const ALLOCATOR_PROPERTIES grant : {ALLOCATOR_PROPERTIES{99, 64000, 1, 0}, ALLOCATOR_PROPERTIES{100, 63999, 1, 0},
                                           ALLOCATOR_PROPERTIES{200, 65536, 1, 0}}) {
    HRESULT hr = S_OK;
    auto* allocator = new ShortAllocator(grant, &hr);
    allocator->AddRef();
    ALLOCATOR_PROPERTIES request{};
    const bool enough = grant.cBuffers >= 100 && grant.cbBuffer >= 64000;
    EXPECT_EQ(packetiser->DecideBufferSize(allocator, &request), enough ? S_OK : E_INVALIDARG)
        << grant.cBuffers << " x " << grant.cbBuffer;
    EXPECT_EQ(request.cBuffers, 100);
    EXPECT_EQ(request.cbBuffer, 64000);
    allocator->Release();
  }
  packetiser->Release();
}

// Packet size 0: one packet per sample, 12 + L bytes, delivered as a sync point without times.
TEST_F(PacketiserGraph, DirectModeMakesOnePacketPerSample) {
  Build();
  ASSERT_EQ(S_OK, packetiser_->put_PacketSize(0));
  ASSERT_EQ(S_OK, packetiser_->put_PayloadType(97));
  for (BYTE fill : {1, 2, 3}) ASSERT_EQ(S_OK, source_->Push(Bytes(80, fill)));
  ASSERT_EQ(S_OK, source_->Push(Bytes()));
  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(samples[i].data.size(), 92u);
    EXPECT_EQ(samples[i].data[1], 0x80 | 97);
    EXPECT_EQ(samples[i].data[12], i + 1);
    EXPECT_TRUE(samples[i].syncPoint);
    EXPECT_EQ(samples[i].timeResult, VFW_E_SAMPLE_TIME_NOT_SET);
    EXPECT_EQ(((samples[i + 1].data[2] << 8) | samples[i + 1].data[3]),
              static_cast<WORD>(((samples[i].data[2] << 8) | samples[i].data[3]) + 1));
  }
  EXPECT_EQ(samples[3].data.size(), 12u);
}

// Packet size 200 and samples of 80 bytes: the first two are only gathered (and answered S_OK,
// so that an upstream pin that stops on a failure goes on), the third sends 240 bytes at once.
TEST_F(PacketiserGraph, GatheringSendsOncePacketSizeIsReached) {
  Build();
  EXPECT_EQ(S_OK, source_->Push(Bytes(80, 0xA1)));
  EXPECT_EQ(S_OK, source_->Push(Bytes(80, 0xA2)));
  EXPECT_EQ(sink_->SampleCount(), 0u);
  EXPECT_EQ(S_OK, source_->Push(Bytes(80, 0xA3)));
  const std::vector<Bytes> packets = Packets();
  ASSERT_EQ(packets.size(), 1u);
  ASSERT_EQ(packets[0].size(), 252u);
  EXPECT_EQ(packets[0][12], 0xA1);
  EXPECT_EQ(packets[0][12 + 80], 0xA2);
  EXPECT_EQ(packets[0][251], 0xA3);
}

// A sample that would not fit behind the gathered bytes in one packet sends them first; one
// that no packet holds is dropped with a log line, and E_FAIL tells upstream.
TEST_F(PacketiserGraph, NothingOverrunsAPacketOrTheGathering) {
  lumora::platform::DebugOutputCapture debug;
  Build();
  const std::string log = folder_.Child("sph.log");
  ASSERT_EQ(S_OK, packetiser_->put_LogFile(std::string(log).data()));
  ASSERT_EQ(S_OK, packetiser_->put_LogMode(1));
  ASSERT_EQ(S_OK, packetiser_->put_PacketSize(64000));
  EXPECT_EQ(S_OK, source_->Push(Bytes(40000, 1)));
  EXPECT_EQ(S_OK, source_->Push(Bytes(30000, 2)));
  ASSERT_EQ(sink_->SampleCount(), 1u) << "the 40,000 bytes went ahead of the 30,000";
  EXPECT_EQ(sink_->Sample(0).data.size(), 40012u);
  EXPECT_EQ(S_OK, source_->Push(Bytes(33988, 3)));
  ASSERT_EQ(sink_->SampleCount(), 2u) << "63,988 bytes fill a packet: the largest payload";
  EXPECT_EQ(sink_->Sample(1).data.size(), 64000u);
  EXPECT_EQ(sink_->Sample(1).data[12], 2);
  EXPECT_EQ(sink_->Sample(1).data[63999], 3);

  EXPECT_EQ(E_FAIL, source_->Push(Bytes(63989, 4)));
  ASSERT_EQ(S_OK, packetiser_->put_PacketSize(0));
  EXPECT_EQ(E_FAIL, source_->Push(Bytes(65000, 5)));
  EXPECT_EQ(S_OK, source_->Push(Bytes(63988, 6)));
  EXPECT_EQ(sink_->SampleCount(), 3u);
  EXPECT_TRUE(debug.Contains("a sample of 63989 bytes does not fit in a packet"));
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("63989, ***Sample Too Large***"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("65000, ***Sample Too Large***"), std::string::npos) << text.str();
}

// A downstream pin that refuses (a flushing one answers S_FALSE) is heard upstream.
TEST_F(PacketiserGraph, ARefusedDeliveryIsReported) {
  Build();
  ASSERT_EQ(S_OK, packetiser_->put_PacketSize(0));
  ASSERT_EQ(S_OK, sink_->InputPin()->BeginFlush());
  EXPECT_EQ(S_FALSE, source_->Push(Bytes(80, 1)));
  ASSERT_EQ(S_OK, sink_->InputPin()->EndFlush());
  EXPECT_EQ(S_OK, source_->Push(Bytes(80, 1)));
}

TEST_F(PacketiserGraph, MuteSendsSilenceInPlaceOfTheInput) {
  Build();
  ASSERT_EQ(S_OK, packetiser_->put_PacketSize(0));
  ASSERT_EQ(S_OK, packetiser_->put_Mute(1));
  ASSERT_EQ(S_OK, source_->Push(Bytes(50, 0x12)));
  ASSERT_EQ(S_OK, packetiser_->put_Mute(0));
  ASSERT_EQ(S_OK, source_->Push(Bytes(50, 0x12)));
  const std::vector<Bytes> packets = Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(Bytes(packets[0].begin() + 12, packets[0].end()), Bytes(50, 0xFF));
  EXPECT_EQ(Bytes(packets[1].begin() + 12, packets[1].end()), Bytes(50, 0x12));
}

// A new run starts gathering afresh with a new sequence number.
TEST_F(PacketiserGraph, ARestartForgetsWhatWasGathered) {
  Build();
  EXPECT_EQ(S_OK, source_->Push(Bytes(150, 1)));
  ASSERT_EQ(S_OK, Stop());
  ASSERT_EQ(S_OK, Run());
  EXPECT_EQ(S_OK, source_->Push(Bytes(150, 2)));
  EXPECT_EQ(sink_->SampleCount(), 0u);
  EXPECT_EQ(S_OK, source_->Push(Bytes(50, 3)));
  ASSERT_EQ(sink_->SampleCount(), 1u);
  EXPECT_EQ(sink_->Sample(0).data.size(), 212u);
  EXPECT_EQ(sink_->Sample(0).data[12], 2);
}

TEST(PacketiserSettings, DefaultsAndBounds) {
  CG726RTPSPH* packetiser = MakePacketiser();
  packetiser->AddRef();
  IG726RTPSPH* settings = packetiser;
  LONG number = 0;
  ULONG size = 0;
  EXPECT_EQ(S_OK, settings->get_PayloadType(&number));
  EXPECT_EQ(number, 127);
  EXPECT_EQ(S_OK, settings->get_PacketSize(&size));
  EXPECT_EQ(size, 200u);
  EXPECT_EQ(S_OK, settings->get_Mute(&number));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(E_FAIL, settings->put_PayloadType(95));
  EXPECT_EQ(E_FAIL, settings->put_PayloadType(128));
  EXPECT_EQ(S_OK, settings->put_PayloadType(96));
  EXPECT_EQ(E_FAIL, settings->put_PacketSize(64001));
  EXPECT_EQ(S_OK, settings->put_PacketSize(64000));
  EXPECT_EQ(E_FAIL, settings->put_Mute(2));
  EXPECT_EQ(S_OK, settings->get_PayloadType(&number));
  EXPECT_EQ(number, 96);
  EXPECT_EQ(S_OK, settings->get_PacketSize(&size));
  EXPECT_EQ(size, 64000u);
  packetiser->Release();
}

TEST(PacketiserLog, OpensWithTheHeaderAndGuardsTheMode) {
  lumora::test::TempFolder folder("lumora-sph-log-");
  CG726RTPSPH* packetiser = MakePacketiser();
  packetiser->AddRef();
  IG726RTPSPHLog* log = packetiser;
  EXPECT_EQ(E_FAIL, log->put_LogMode(1)) << "no file open";
  EXPECT_EQ(E_FAIL, log->put_LogFile(std::string().data()));
  EXPECT_EQ(E_FAIL, log->put_LogFile(std::string(256, 'x').data()));
  const std::string path = folder.Child("sph.log");
  ASSERT_EQ(S_OK, log->put_LogFile(std::string(path).data()));
  ASSERT_EQ(S_OK, log->put_LogMode(1));
  EXPECT_EQ(E_FAIL, log->put_LogFile(std::string(path).data())) << "the mode is not 0";
  char name[256] = {};
  ASSERT_EQ(S_OK, log->get_LogFile(name));
  EXPECT_EQ(path, name);
  packetiser->Release();
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second.rfind("#[G726RTPSPH][", 0), 0u) << second;
  EXPECT_NE(second.find("]###################"), std::string::npos);
}

}  // namespace
