// The QMX HTTP receiver page's dialog 2000 and title string 1003: the connection and account
// column, the URL columns, the play column, and the command buttons below.
#include <algorithm>

#include "common/page_layout.h"
#include "jpeg/decoder/jpeg_properties_resources.h"
#include "qmx/http_receiver/pages/qmx_receiver_page_controls.h"

using namespace lumora::pages;
using namespace qmxpage;

namespace {

const LabelledField kConnectionFields[] = {
    {11027, "HTTP port:", 0},     {11031, "Retry count:", 0},          {11032, "Retry interval:", 0},
    {11033, "Time-out (s):", 0},  {11018, "UID:", 0},                  {11024, "User name:", 0},
    {11022, "Password:", ES_PASSWORD}, {11021, "Key:", 0},              {11023, "Keep-alive URL:", 0},
    {11025, "Keep-alive interval:", 0},
};
const LabelledField kProxyFields[] = {{kProxyServer, "Proxy server:", 0}, {kProxyPort, "Proxy port:", 0}};

const LabelledField kUrlFields[] = {
    {11019, "Login page URL:", 0},     {11015, "Login URL:", 0},           {11016, "Logout URL:", 0},
    {11049, "Information URL:", 0},    {7000, "Status URL:", 0},           {11063, "Screen URL:", 0},
    {11059, "Mask URL:", 0},           {11064, "Live start URL:", 0},      {11065, "Live stream URL:", 0},
    {11066, "Live stop URL:", 0},      {11038, "Play from time URL:", 0},  {11054, "Play URL:", 0},
    {11051, "Forward URL:", 0},        {11048, "Reverse URL:", 0},         {11037, "Play stream URL:", 0},
    {11050, "Play stop URL:", 0},      {11053, "Step forward URL:", 0},    {11052, "Step backward URL:", 0},
    {11058, "Step forward (time) URL:", 0}, {11057, "Step backward (time) URL:", 0},
};

const LabelledField kPlayFields[] = {
    {kPlaySpeed, "Play speed:", 0}, {11044, "Wait factor:", 0}, {kPlayTime, "Play from:", 0}, {kMaskText, "Mask:", 0},
};

const int kProxyIds[] = {kProxySystem, kProxyDirect, kProxyNamed};
const char* const kProxyTexts[] = {"System", "Direct", "Proxy"};
const int kDirectionIds[] = {kDirectionNone, kDirectionForward, kDirectionReverse};
const char* const kDirectionTexts[] = {"None", "Forward", "Reverse"};
const int kReadModeIds[] = {kReadModeFirst, kReadModeSecond};
const char* const kReadModeTexts[] = {"0", "1"};

const ButtonEntry kButtons[] = {
    {kLoginButton, "Login"},           {kLogoutButton, "Logout"},          {kKeepAliveButton, "Keep alive"},
    {kScreenButton, "Screen"},         {kStartLiveButton, "Start live"},   {kStopLiveButton, "Stop live"},
    {kPlayButton, "Play"},             {kStopPlayButton, "Stop play"},     {kPauseButton, "Pause"},
    {kStepForwardButton, "Step +"},    {kStepBackwardButton, "Step -"},    {kStepForwardByTimeButton, "Step + (time)"},
    {kStepBackwardByTimeButton, "Step - (time)"}, {kResumeButton, "Resume"}, {kFlushQueueButton, "Flush queue"},
    {kDiscardQueueButton, "Discard queue"},       {kPlayStatusButton, "Play status"},
};

std::vector<Control> PageControls() {
  Layout layout(7, 75, 105, 7);
  layout.Fields(kConnectionFields);
  layout.Radios("Proxy", kProxyIds, kProxyTexts, 3, 55);
  layout.Fields(kProxyFields);
  const LONG connectionBottom = layout.Top();
  layout.Column(195, 95, 150, 7);
  layout.Fields(kUrlFields);
  const LONG urlBottom = layout.Top();
  layout.Column(448, 60, 100, 7);
  layout.Radios("Play direction", kDirectionIds, kDirectionTexts, 3, 52);
  layout.Radios("Read mode", kReadModeIds, kReadModeTexts, 2, 40);
  layout.Fields(kPlayFields);
  const LONG statusTop = layout.Top();
  layout.Text(kPlayModeText, 448, statusTop, 100);
  layout.Text(kPlaySpeedText, 552, statusTop, 50);
  const LONG top = std::max(connectionBottom, std::max(urlBottom, statusTop + Layout::kRowHeight)) + 4;
  layout.ButtonRows(kButtons, top, 603);
  return layout.Controls();
}

const lumora::StringTableEntry kStrings[] = {{kTitle, "QMX HTTP Receiver"}};

}  // namespace

// The tables are copied when registered, so they are built afresh each time.
void RegisterQmxReceiverPageResources(HINSTANCE module) {
  RegisterPageTemplate(module, kDialog, PageControls(), 610, 360);
  lumora::RegisterStringTable(module, kStrings, 1);
}
