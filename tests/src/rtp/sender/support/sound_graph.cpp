#include "sound_graph.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <evcode.h>

#include "lumora/media_types.h"
#include "module/class_factories.h"

namespace rtp_sender_test {

namespace {

template <class T>
T* Query(IUnknown* object, REFIID iid) {
  T* out = nullptr;
  object->QueryInterface(iid, reinterpret_cast<void**>(&out));
  return out;
}

IBaseFilter* Make(CUnknown* (*create)(LPUNKNOWN, HRESULT*)) {
  HRESULT hr = E_FAIL;
  CUnknown* object = create(nullptr, &hr);
  EXPECT_EQ(hr, S_OK);
  return Query<IBaseFilter>(object->NonDelegatingUnknown(), IID_IBaseFilter);
}

}  // namespace

void FreeByeReasons(const std::vector<rtp_test::GraphEvent>& events) {
  for (const auto& event : events) {
    if (event.code == EC_USER + 4) CoTaskMemFree(reinterpret_cast<void*>(event.param2));
  }
}

std::string SoundFixture(const std::string& name) { return std::string(LUMORA_RTP_SENDER_FIXTURES) + "/" + name; }

std::vector<BYTE> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SoundGraph::TearDown() {
  FreeByeReasons(TakeEvents());
  if (sender_ != nullptr) sender_->Release();
  if (senderObject_ != nullptr) senderObject_->Release();
  if (packetiser_ != nullptr) packetiser_->Release();
  sender_ = nullptr;
  senderObject_ = nullptr;
  packetiser_ = nullptr;
  RtpGraphTest::TearDown();
}

void SoundGraph::BuildSound(bool muLaw, LONG payloadType) {
  CMediaType type;
  type.SetType(&MEDIATYPE_Audio);
  const FOURCCMap g726(0x0045);
  type.SetSubtype(muLaw ? &MEDIASUBTYPE_MULAW : &g726);
  source_ = new rtp_test::PushSource(type, 4096);
  Add(source_, u"Sound");
  IBaseFilter* packetiser = Make(CreateG726RtpSphFilter);
  IBaseFilter* sender = Make(CreateDovlRtpSender);
  Add(packetiser, u"Packetiser");
  Add(sender, u"Sender");
  packetiser_ = Query<IG726RTPSPH>(packetiser, IID_IG726RTPSPH);
  sender_ = Query<IDOVLSend_DOVLRTPSender>(sender, IID_IDOVLSend_DOVLRTPSender);
  senderObject_ = Query<IUnknown>(sender, IID_IUnknown);
  packetiser->Release();
  sender->Release();
  ASSERT_EQ(S_OK, packetiser_->put_PacketSize(0));
  ASSERT_EQ(S_OK, packetiser_->put_PayloadType(payloadType));
  ASSERT_EQ(S_OK, Connect(source_, packetiser));
  ASSERT_EQ(S_OK, Connect(packetiser, sender));
  ASSERT_EQ(S_OK, Run());
}

bool SoundGraph::Play(const std::vector<BYTE>& input, size_t chunk) {
  using std::chrono::milliseconds;
  const DWORD before = SenderInfo().packetCount;
  const auto start = std::chrono::steady_clock::now();
  DWORD packets = 0;
  for (size_t at = 0; at < input.size(); at += chunk, ++packets) {
    std::this_thread::sleep_until(start + milliseconds(20) * packets);
    if (source_->Push(input.data() + at, std::min(chunk, input.size() - at)) != S_OK) return false;
  }
  return rtp_test::WaitUntil([&] { return SenderInfo().packetCount == before + packets; });
}

DOVLSendSenderInfo SoundGraph::SenderInfo() {
  DOVLSendSenderInfo info{};
  sender_->GetSenderInfo(&info);
  return info;
}

std::vector<DWORD> MembersOf(IDOVLSend_DOVLRTPSender* sender) {
  LONG count = 0;
  DWORD* ssrcs = nullptr;
  if (sender->GetMembers(&count, &ssrcs) != S_OK) return {};
  std::vector<DWORD> out(ssrcs, ssrcs + count);
  CoTaskMemFree(ssrcs);
  return out;
}

std::string SdesItemOf(IDOVLSend_DOVLRTPSender* sender, DWORD ssrc, LONG type) {
  char* text = nullptr;
  if (sender->GetSdesItem(ssrc, type, &text) != S_OK) return {};
  std::string out = text;
  CoTaskMemFree(text);
  return out;
}

}  // namespace rtp_sender_test
