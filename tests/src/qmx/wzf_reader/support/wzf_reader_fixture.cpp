#include "wzf_reader_fixture.h"

#include "lumora/media_types.h"

namespace wzftest {

void ReaderTest::SetUp() {
  GraphTest::SetUp();
  HRESULT hr = E_FAIL;
  reader_ = Add(static_cast<CWZfFileReader*>(CWZfFileReader::CreateInstance(nullptr, &hr)), u"Reader");
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(reader_, nullptr);
  wzf_ = static_cast<IWZfFileReader*>(reader_);
  ASSERT_EQ(reader_->put_NotifyWindow(window_.hwnd()), S_OK);
}

void ReaderTest::TearDown() {
  GraphTest::TearDown();
}

std::string ReaderTest::WriteRecording(const wzfwriter::WzfRecording& recording, const std::string& name) {
  recording_ = recording;
  plan_ = Plan(recording);
  path_ = Write(plan_, files_.Path(name));
  return path_;
}

void ReaderTest::ConnectSink() {
  sink_ = Add(new lumora::sinks::CaptureSink(), u"Sink");
  CMediaType type;
  type.SetType(&MEDIATYPE_Video);
  type.SetSubtype(&MEDIASUBTYPE_QmxFrame);
  sink_->AcceptMediaType(type);
  ASSERT_EQ(S_OK, Connect(reader_, sink_));
}

std::string ReaderTest::Text(HRESULT (IWZfFileReader::*getter)(char*)) {
  char text[512];
  std::memset(text, 0x7E, sizeof text);
  EXPECT_EQ(S_OK, (static_cast<IWZfFileReader*>(reader_)->*getter)(text));
  EXPECT_EQ(text[kWzfTextBytes], 0x7E) << "written past 256 bytes";
  return std::string(text, strnlen(text, kWzfTextBytes));
}

LONG ReaderTest::State() {
  LONG state = -2;
  EXPECT_EQ(S_OK, reader_->get_PlayState(&state));
  return state;
}

bool ReaderTest::WaitForNotice(WPARAM code) {
  return WaitUntil([&] {
    for (WPARAM notice : Notices()) seen_.push_back(notice);
    return std::find(seen_.begin(), seen_.end(), code) != seen_.end();
  });
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 2) {
    if (condition()) return true;
    Sleep(2);
  }
  return condition();
}

wzfwriter::WzfRecording NoonRecording(uint32_t groups, int records) {
  wzfwriter::SteadyRecordingOptions options;
  options.startTime = k120000;
  options.groupCount = groups;
  options.records = records;
  return wzfwriter::MakeSteadyRecording(options);
}

}  // namespace wzftest
