#include "rtp/receiver/pages/rtp_receiver_page_resources.h"

#include "common/log_page.h"
#include "common/page_layout.h"
#include "rtp/receiver/pages/rtp_receiver_page_controls.h"

using namespace rtppage;
using lumora::pages::Control;
using lumora::pages::Kind;
using lumora::pages::LabelledField;
using lumora::pages::Layout;

namespace {

std::vector<Control> RtpControls() {
  Layout layout(7, 80, 140, 7);
  layout.Check(kMulticastCheck, "Multicast");
  layout.Check(kIpv6Check, "IPv6");
  const LabelledField fields[] = {{kAddress4, "IPv4 address:", 0}, {kAddress6, "IPv6 address:", 0}, {kPort, "Port:", 0}};
  layout.Fields(fields);
  const LONG top = layout.Top() + 4;
  layout.Button(kStartButton, "Start", 7, top, 60);
  layout.Button(kStopButton, "Stop", 72, top, 60);
  return layout.Controls();
}

std::vector<Control> RtcpControls() {
  Layout layout(7, 80, 140, 7);
  const LabelledField top[] = {{kBandwidth, "Bandwidth (bit/s):", 0},
                               {kMemberCount, "Members:", ES_READONLY},
                               {kSenderCount, "Senders:", ES_READONLY}};
  layout.Fields(top);
  layout.List(kMemberList, "Member SSRCs:", 40);
  layout.List(kSenderList, "Sender SSRCs:", 40);
  const LabelledField participant[] = {
      {kShownSsrc, "SSRC shown:", 0},   {kSdesFields[0], "CNAME:", ES_READONLY}, {kSdesFields[1], "NAME:", ES_READONLY},
      {kSdesFields[2], "EMAIL:", ES_READONLY}, {kSdesFields[3], "PHONE:", ES_READONLY}, {kSdesFields[4], "LOC:", ES_READONLY},
      {kSdesFields[5], "TOOL:", ES_READONLY},  {kSdesFields[6], "NOTE:", ES_READONLY},
  };
  layout.Fields(participant);
  return layout.Controls();
}

std::vector<Control> LogControls() {
  Layout layout(7, 60, 180, 7);
  const int radios[] = {CLogSettingsPage::kOffRadio, CLogSettingsPage::kErrorsRadio, CLogSettingsPage::kPacketsRadio};
  const char* const texts[] = {"Off", "Errors", "All packets"};
  layout.Radios("Log", radios, texts, 3, 70);
  layout.Field({CLogSettingsPage::kFileEdit, "Log file:", 0});
  return layout.Controls();
}

const LabelledField kAccountFields[] = {
    {11027, "HTTP port:", 0},        {11031, "Retry count:", 0},      {11032, "Retry interval:", 0},
    {11033, "Time-out (s):", 0},     {11018, "Session id:", 0},       {11024, "User name:", 0},
    {11022, "Password:", ES_PASSWORD}, {11021, "Login key:", 0},      {11038, "Port parameter:", 0},
    {11023, "Keep-alive path:", 0},  {11025, "Keep-alive interval:", 0},
};
const LabelledField kProxyFields[] = {{kProxyAddress, "Proxy host:", 0}, {kProxyPort, "Proxy port:", 0}};
const LabelledField kUrlFields[] = {
    {11019, "Login page URL:", 0},   {11015, "Login URL:", 0},        {11016, "Logout URL:", 0},
    {11026, "Parameter URL:", 0},    {11037, "Device info URL 1:", 0}, {11017, "Device info URL 2:", 0},
    {11020, "Live stop URL:", 0},    {11039, "Extra URL:", 0},        {11036, "Interval URL:", 0},
    {11040, "Camera-id URL:", 0},    {11041, "Black/white URL:", 0},  {11049, "Mask URL:", 0},
};
const LabelledField kArgumentFields[] = {
    {kIntervalText, "Interval:", 0}, {kCameraIdText, "Camera id:", 0}, {kMaskText, "Mask:", 0},
    {kStatusText, "Status:", ES_READONLY},
};

struct ButtonEntry {
  int id;
  const char* text;
};
const ButtonEntry kButtons[] = {
    {kLoginButton, "Login"},         {kLogoutButton, "Logout"},           {kDeviceInfoButton, "Device info"},
    {kLiveStopButton, "Live stop"},  {kStartReceiveButton, "Start"},      {kStopReceiveButton, "Stop"},
    {kExtraRequestButton, "Extra"},  {kIntervalButton, "Set interval"},   {kCameraIdButton, "Set camera id"},
    {kBlackWhiteButton, "Set black/white"}, {kHttpSenderButton, "Keep-alive"}, {kMaskButton, "Set mask"},
};

std::vector<Control> HttpControls() {
  Layout layout(7, 80, 110, 7);
  layout.Fields(kAccountFields);
  const char* const proxyTexts[] = {"System", "Direct", "Proxy"};
  layout.Radios("Proxy", kProxyRadios, proxyTexts, 3, 55);
  layout.Fields(kProxyFields);
  const LONG leftBottom = layout.Top();
  layout.Column(205, 80, 160, 7);
  layout.Fields(kUrlFields);
  layout.Fields(kArgumentFields);
  const char* const blackWhiteTexts[] = {"Off", "On", "Auto 1", "Auto 2", "Auto"};
  layout.Radios("Black and white", kBlackWhiteRadios, blackWhiteTexts, 5, 46);
  LONG top = (layout.Top() > leftBottom ? layout.Top() : leftBottom) + 4;
  LONG left = 7;
  for (const ButtonEntry& button : kButtons) {
    if (left + 70 > 450) {
      left = 7;
      top += 18;
    }
    layout.Button(button.id, button.text, left, top, 70);
    left += 72;
  }
  return layout.Controls();
}

const lumora::StringTableEntry kTitles[] = {
    {kRtpTitle, "RTP"}, {kRtcpTitle, "RTCP"}, {kLogTitle, "Log"}, {kHttpTitle, "HTTP"},
};

}  // namespace

// The tables are copied when registered, so they are built afresh each time.
void RegisterRtpReceiverPageResources(HINSTANCE module, int dialog) {
  switch (dialog) {
    case kRtpDialog: lumora::pages::RegisterPageTemplate(module, dialog, RtpControls(), 240, 110); break;
    case kRtcpDialog: lumora::pages::RegisterPageTemplate(module, dialog, RtcpControls(), 240, 260); break;
    case kLogDialog: lumora::pages::RegisterPageTemplate(module, dialog, LogControls(), 260, 60); break;
    case kHttpDialog: lumora::pages::RegisterPageTemplate(module, dialog, HttpControls(), 460, 330); break;
    default: return;
  }
  lumora::RegisterStringTable(module, kTitles, 4);
}
