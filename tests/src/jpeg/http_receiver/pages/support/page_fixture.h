// What the page tests share: COM and a registry hive of the test's own with the four page
// classes registered to the module, a receiver of either build whose device commands are
// recorded (its settings are the filter's own), and the headless property frame over it.
#pragma once

#include <gtest/gtest.h>

#include <property_frame.h>

#include <memory>
#include <string>
#include <vector>

#include "jpeg/http_receiver/jpeg_http_receiver.h"
#include "registered_module.h"
#include "scoped_temp_folder.h"

namespace jpegpagetest {

enum class Build { kRecorder, kCamera };
std::string BuildName(const ::testing::TestParamInfo<Build>& info);

// The real filter with its command methods replaced by a record of the calls, so that a
// button's call and argument can be checked without a device; the alive check keeps the
// running state a toggle needs.
class RecordingReceiver : public CJpegHttpReceiverFilter {
 public:
  explicit RecordingReceiver(Build build, HRESULT* phr);

  std::vector<std::string> calls;
  LONG aliveRunning = 0;

  STDMETHODIMP Login() override { return Record("Login"); }
  STDMETHODIMP Logout() override { return Record("Logout"); }
  STDMETHODIMP StartLive() override { return Record("StartLive"); }
  STDMETHODIMP StopLive() override { return Record("StopLive"); }
  STDMETHODIMP put_AliveCheck(LONG value) override;
  STDMETHODIMP get_AliveCheck(LONG* value) override;
  STDMETHODIMP PlayRecorded(char* time) override { return Record("PlayRecorded", time); }
  STDMETHODIMP StopPlay(LONG keep) override { return Record("StopPlay", std::to_string(keep)); }
  STDMETHODIMP PausePlay() override { return Record("PausePlay"); }
  STDMETHODIMP StepForward() override { return Record("StepForward"); }
  STDMETHODIMP StepBackward() override { return Record("StepBackward"); }
  STDMETHODIMP ResumePlay() override { return Record("ResumePlay"); }
  STDMETHODIMP PlayFromPicture(LONG value) override { return Record("PlayFromPicture", std::to_string(value)); }
  STDMETHODIMP PlayFromPictureAlt(LONG value) override {
    return Record("PlayFromPictureAlt", std::to_string(value));
  }
  STDMETHODIMP ResetFrameQueue() override { return Record("ResetFrameQueue"); }
  STDMETHODIMP ResetFrameInfo() override { return Record("ResetFrameInfo"); }
  STDMETHODIMP put_CameraId(char* text) override { return Record("put_CameraId", text); }
  STDMETHODIMP put_BlackWhite(LONG value) override { return Record("put_BlackWhite", std::to_string(value)); }
  STDMETHODIMP put_Mask(char* text) override { return Record("put_Mask", text); }

 private:
  HRESULT Record(const std::string& name, const std::string& argument = "");
};

class PageTest : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The filter's pages in the order GetPages names them: the sender page, then the receiver
  // page; the chosen one is activated.
  lumora::PropertyFramePage& OpenSenderPage() { return Open(0); }
  lumora::PropertyFramePage& OpenReceiverPage() { return Open(1); }

  // Types into a field and moves the focus on to `next`, as a user leaving the field does.
  void TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next);
  std::string Shown(lumora::PropertyFramePage& page, int id);

  const CLSID& SenderPageClass() const;
  const CLSID& ReceiverPageClass() const;

  lumora::test::TempFolder folder_;
  std::unique_ptr<lumora::test::RegisteredModule> module_;
  RecordingReceiver* filter_ = nullptr;  // one reference, released in TearDown
  IJpegHttpReceiver* receiver_ = nullptr;
  IJpegHttpSender* sender_ = nullptr;
  lumora::PropertyFrame frame_;

 private:
  lumora::PropertyFramePage& Open(size_t index);
};

// Sets a text setting through a setter that takes a writable buffer.
HRESULT PutText(HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*put)(char*), IJpegHttpSender* sender,
                const std::string& text);
std::string GetText(HRESULT (STDMETHODCALLTYPE IJpegHttpSender::*get)(char*), IJpegHttpSender* sender);

}  // namespace jpegpagetest
