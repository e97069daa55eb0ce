// What the RTP receiver page tests share: COM and a registry hive of the test's own with the
// eight page classes registered to the module, a receiver of either build whose device
// commands are recorded (its settings are the filter's own), and the headless property frame
// over it with the four pages in the filter's order.
#pragma once

#include <gtest/gtest.h>

#include <property_frame.h>

#include <memory>
#include <string>
#include <vector>

#include "registered_module.h"
#include "rtp/receiver/rtp_receiver.h"
#include "scoped_temp_folder.h"

namespace rtp_page_test {

enum class Build { kRecorder, kCamera };
std::string BuildName(const ::testing::TestParamInfo<Build>& info);

// The real filter with the device commands replaced by a record of the calls, so that a
// button's call and argument can be checked without a device; the keep-alive keeps the
// running state its toggle needs.
class RecordingReceiver : public CRtpReceiverFilter {
 public:
  RecordingReceiver(::rtp_page_test::Build build, HRESULT* phr);

  std::vector<std::string> calls;
  LONG httpActive = 0;

  STDMETHODIMP Login() override { return Record("Login"); }
  STDMETHODIMP Logout() override { return Record("Logout"); }
  STDMETHODIMP GetDeviceInfo() override { return Record("GetDeviceInfo"); }
  STDMETHODIMP SendLiveStop() override { return Record("SendLiveStop"); }
  STDMETHODIMP SendExtraRequest() override { return Record("SendExtraRequest"); }
  STDMETHODIMP put_Interval(LONG value) override { return Record("put_Interval", std::to_string(value)); }
  STDMETHODIMP put_CameraId(char* text) override { return Record("put_CameraId", text); }
  STDMETHODIMP put_BlackWhite(LONG value) override { return Record("put_BlackWhite", std::to_string(value)); }
  STDMETHODIMP put_Mask(char* text) override { return Record("put_Mask", text); }
  STDMETHODIMP put_HttpSender(LONG on) override;
  STDMETHODIMP get_HttpActive(LONG* active) override;

 private:
  HRESULT Record(const std::string& name, const std::string& argument = "");
};

class PageTest : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The filter's pages in the order GetPages names them; the chosen one is activated.
  lumora::PropertyFramePage& Open(size_t index);
  lumora::PropertyFramePage& OpenHttp() { return Open(0); }
  lumora::PropertyFramePage& OpenRtp() { return Open(1); }
  lumora::PropertyFramePage& OpenRtcp() { return Open(2); }
  lumora::PropertyFramePage& OpenLog() { return Open(3); }

  // Types into a field and moves the focus on to `next`, as a user leaving the field does.
  void TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next);
  void Click(lumora::PropertyFramePage& page, int id);
  std::string Shown(lumora::PropertyFramePage& page, int id);
  bool Enabled(lumora::PropertyFramePage& page, int id);
  int Checked(lumora::PropertyFramePage& page, int id);

  std::string Text(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*get)(char*));
  void SetText(HRESULT (STDMETHODCALLTYPE ILiveHTTP_Sender::*put)(char*), const std::string& text);

  lumora::test::TempFolder folder_{"lumora-rtp-pages-"};
  std::unique_ptr<lumora::test::RegisteredModule> module_;
  RecordingReceiver* filter_ = nullptr;  // one reference, released in TearDown
  IRTPReceiver* receiver_ = nullptr;
  ILiveHTTP_Sender* sender_ = nullptr;
  IDOVLRTPReceiverLog* log_ = nullptr;
  lumora::PropertyFrame frame_;
};

}  // namespace rtp_page_test
