// A WZF file reader in a filter graph of the test's own, with recordings to open, a window
// for its notices and, when connected, a capture sink taking its QMX frames.
#pragma once

#include <dshow_sinks.h>

#include <functional>
#include <memory>

#include "jpeg_test_support.h"
#include "qmx/wzf_reader/wzf_file_reader.h"
#include "wzf_test_support.h"

namespace wzftest {

class ReaderTest : public jpegtest::GraphTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The recording written under `name` (kept for the expected frames); returns its path.
  std::string WriteRecording(const wzfwriter::WzfRecording& recording, const std::string& name = "rec.wzf");
  // The frame the reader must deliver of frame k of the recording written last.
  Bytes Expected(LONG k, uint8_t flags) const { return ExpectedFrame(recording_, plan_, k, flags, path_); }
  // Connects a capture sink taking QMX frames (the graph is not run).
  void ConnectSink();

  // A text getter's answer (the buffer is larger than the 256 bytes the reader may write).
  std::string Text(HRESULT (IWZfFileReader::*getter)(char*));
  LONG State();
  // The notices posted to the window so far (codes), and their second parameters.
  std::vector<WPARAM> Notices(std::vector<LPARAM>* arguments = nullptr) { return window_.Take(WM_WZF_NOTIFY, arguments); }
  // Polls the window until `code` arrives (true) or 20 s pass; every notice seen is kept.
  bool WaitForNotice(WPARAM code);
  std::vector<WPARAM> seen_;

  // The reader's frame count in its queue.
  LONG Queued() { return reader_->FrameQueue()->NumOfData(); }

  CWZfFileReader* reader_ = nullptr;
  IWZfFileReader* wzf_ = nullptr;  // the reader's interface (its Pause and Stop are the reader's own)
  lumora::sinks::CaptureSink* sink_ = nullptr;
  jpegtest::MessageWindow window_;
  TestFolder files_;
  wzfwriter::WzfRecording recording_;
  wzfwriter::WzfPlan plan_;
  std::string path_;
};

// Polls `condition` every 2 ms for up to `timeoutMs`.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);

// 2024/01/01 12:00:00 on the recorder's clock.
constexpr uint32_t k120000 = 1704110400;

// A steady recording of `groups` groups of 4 pictures from 12:00:00 (picture n at (2 + 2n)
// fields), one record unless said, rate 29.97.
wzfwriter::WzfRecording NoonRecording(uint32_t groups, int records = 1);

}  // namespace wzftest
