#include "jpeg/http_receiver/pages/jpeg_http_page_resources.h"

#include <winresrc.h>

#include <algorithm>
#include <vector>

#include "common/page_layout.h"
#include "jpeg/http_receiver/pages/jpeg_http_pages_fields.h"

using namespace jpeghttppage;

namespace {

using lumora::pages::Control;
using lumora::pages::Kind;
using lumora::pages::LabelledField;
using lumora::pages::Layout;

const LabelledField kConnectionFields[] = {
    {11027, "HTTP port:", 0}, {11031, "Retry count:", 0},         {11032, "Retry interval:", 0},
    {11033, "Time-out (s):", 0}, {11018, "Session id:", 0},      {11024, "User name:", 0},
    {11022, "Password:", ES_PASSWORD}, {11021, "Login key:", 0},          {11019, "Login page URL:", 0},
    {11015, "Login URL:", 0},          {11016, "Logout URL:", 0},         {11026, "Settings URL:", 0},
    {11023, "Alive-check URL:", 0},    {11025, "Alive-check interval:", 0},
};
const LabelledField kProxyFields[] = {{kProxyAddress, "Proxy host:", 0}, {kProxyPort, "Proxy port:", 0}};

const LabelledField kUrlFields[] = {
    {11037, "Live start URL:", 0},   {11017, "Live stream URL:", 0},   {11020, "Live stop URL:", 0},
    {11039, "Play URL 1:", 0},       {11051, "Play rate URL:", 0},     {11067, "Play URL 2:", 0},
    {11068, "Play URL 3:", 0},       {11040, "Play URL 4:", 0},        {11048, "Play URL 5:", 0},
    {11050, "Play URL 6:", 0},       {11036, "Command URL:", 0},       {11041, "Stop-play URL:", 0},
    {11060, "Previous-frame URL:", 0}, {11061, "Next-frame URL:", 0},  {11065, "Picture play URL (alt):", 0},
    {11066, "Picture play URL:", 0}, {11069, "Mask URL:", 0},          {11049, "Camera-id URL:", 0},
    {11052, "Black/white URL:", 0},
};

const LabelledField kPlaybackFields[] = {
    {kPlaySpeed, "Play speed:", 0},        {11046, "Step mode:", 0},      {11054, "Frame interval (ms):", 0},
    {kPlayStartTime, "Play from (UTC):", 0}, {kMaskText, "Mask:", 0},             {kCameraIdText, "Camera id:", 0},
};

const int kProxyIds[] = {kProxySystem, kProxyDirect, kProxyNamed};
const char* const kProxyTexts[] = {"System", "Direct", "Proxy"};
const int kDirectionIds[] = {kDirectionNone, kDirectionForward, kDirectionBackward};
const char* const kDirectionTexts[] = {"None", "Forward", "Backward"};
const int kBlackWhiteIds[] = {11055, 11056, 11057, 11058, 11059};
const char* const kBlackWhiteTexts[] = {"0", "1", "2", "3", "4"};

struct ButtonEntry {
  int id;
  const char* text;
};
const ButtonEntry kButtons[] = {
    {kLoginButton, "Login"},          {kLogoutButton, "Logout"},           {kStartLiveButton, "Start live"},
    {kStopLiveButton, "Stop live"},   {kAliveCheckButton, "Alive check"},  {kMaskButton, "Set mask"},
    {kPlayRecordedButton, "Play"},    {kStopPlayButton, "Stop play"},      {kPauseButton, "Pause"},
    {kStepForwardButton, "Step +"},   {kStepBackwardButton, "Step -"},     {kResumeButton, "Resume"},
    {kPlayFromPictureButton, "From picture"}, {kPlayFromPictureAltButton, "From picture (alt)"},
    {kResetFrameQueueButton, "Reset queue"},  {kResetFrameInfoButton, "Reset info"},
    {kCameraIdButton, "Set camera id"},       {kBlackWhiteButton, "Set black/white"},
};

std::vector<Control> SenderControls() {
  Layout layout(7, 70, 110, 7);
  layout.Fields(kConnectionFields);
  layout.Radios("Proxy", kProxyIds, kProxyTexts, 3, 50);
  layout.Fields(kProxyFields);
  const LONG columnsBottom = layout.Top();
  layout.Column(195, 80, 150, 7);
  layout.Fields(kUrlFields);
  const LONG urlBottom = layout.Top();
  layout.Column(433, 70, 100, 7);
  layout.Radios("Play direction", kDirectionIds, kDirectionTexts, 3, 55);
  layout.Fields(kPlaybackFields);
  layout.Radios("Black and white", kBlackWhiteIds, kBlackWhiteTexts, 5, 30);
  layout.Field({kStatusText, "Status:", ES_READONLY});
  LONG top = std::max(columnsBottom, std::max(urlBottom, layout.Top())) + 4;
  LONG left = 7;
  for (const ButtonEntry& button : kButtons) {
    if (left + 64 > 603) {
      left = 7;
      top += 18;
    }
    layout.Button(button.id, button.text, left, top, 64);
    left += 66;
  }
  return layout.Controls();
}

std::vector<Control> ReceiverControls() {
  const LabelledField fields[] = {
      {kReceiverLiveStartUrl, "Live start URL:", 0}, {kReceiverLiveStopUrl, "Live stop URL:", 0},
      {kReceiverProxyMode, "Proxy mode:", 0},        {kReceiverHttpPort, "HTTP port:", 0},
      {kReceiverRetryCount, "Retry count:", 0},      {kReceiverRetryInterval, "Retry interval:", 0},
      {kReceiverTimeout, "Time-out (s):", 0},        {kReceiverProxyAddress, "Proxy host:", 0},
      {kReceiverProxyPort, "Proxy port:", 0},
  };
  Layout layout(7, 70, 160, 7);
  layout.Fields(fields);
  const LONG top = layout.Top() + 4;
  layout.Button(kStartLiveButton, "Start live", 7, top, 60);
  layout.Button(kStopLiveButton, "Stop live", 72, top, 60);
  return layout.Controls();
}

const lumora::StringTableEntry kSenderStrings[] = {{kJpegHttpSenderTitle, "JPEG HTTP Sender"}};
const lumora::StringTableEntry kReceiverStrings[] = {{kJpegHttpReceiverTitle, "JPEG HTTP Receiver"}};

}  // namespace

// The tables are copied when registered, so they are built afresh each time.
void RegisterJpegHttpSenderPageResources(HINSTANCE module) {
  lumora::pages::RegisterPageTemplate(module, kJpegHttpSenderDialog, SenderControls(), 610, 330);
  lumora::RegisterStringTable(module, kSenderStrings, 1);
}

void RegisterJpegHttpReceiverPageResources(HINSTANCE module) {
  lumora::pages::RegisterPageTemplate(module, kJpegHttpReceiverDialog, ReceiverControls(), 245, 160);
  lumora::RegisterStringTable(module, kReceiverStrings, 1);
}
