#include "rtp/rtsp/pages/rtsp_receiver_page_resources.h"

#include <streams.h>
#include <winresrc.h>

#include "rtp/rtsp/pages/rtsp_receiver_properties.h"

namespace {

using Kind = lumora::DialogControlKind;
using Page = CRTSPReceiverProperties;

constexpr LONG kRow = 14;
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;

struct Field {
  int id;
  const char* label;
};

constexpr Field kFields[] = {
    {Page::kServerEdit, "Server address:"},  {Page::kRtspPortEdit, "RTSP port:"},
    {Page::kPathEdit, "Request path:"},      {Page::kConnectionEdit, "Connection:"},
    {Page::kTunnelPortEdit, "Tunnel HTTP port:"}, {Page::kTransportEdit, "Transport:"},
    {Page::kTimeoutEdit, "Time-out (s):"},   {Page::kRetriesEdit, "Retries:"},
    {Page::kRetryIntervalEdit, "Retry interval (s):"}, {Page::kHealthCheckEdit, "Health check (s):"},
    {Page::kCodecEdit, "Codec:"},            {Page::kStreamEdit, "Stream:"},
    {Page::kAccountEdit, "Account:"},        {Page::kProxyEdit, "Proxy:"},
};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// A label and a read-only field per setting, then the refresh button.
struct Controls {
  lumora::DialogControlTemplate items[2 * kFieldCount + 1];
  Controls() {
    for (size_t i = 0; i < kFieldCount; ++i) {
      const LONG top = 7 + static_cast<LONG>(i) * kRow;
      items[2 * i] = {-1, Kind::kStatic, 0, kFields[i].label, {7, top + 2, 85, top + 12}};
      items[2 * i + 1] = {kFields[i].id, Kind::kEdit, kShown, "", {90, top, 260, top + 12}};
    }
    const LONG top = 7 + static_cast<LONG>(kFieldCount) * kRow + 4;
    items[2 * kFieldCount] = {Page::kRefreshButton, Kind::kButton, WS_TABSTOP, "Refresh", {7, top, 60, top + 14}};
  }
};

const lumora::StringTableEntry kStrings[] = {{kRtspReceiverTitle, "RTSP Receiver"}};

}  // namespace

void RegisterRtspReceiverPageResources(HINSTANCE module) {
  static const Controls controls;
  const LONG height = 7 + static_cast<LONG>(kFieldCount) * kRow + 26;
  lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(kRtspReceiverDialog),
                                 lumora::DialogTemplate{"", WS_CHILD | DS_CONTROL | DS_SETFONT, {0, 0, 270, height},
                                                        controls.items, 2 * kFieldCount + 1});
  lumora::RegisterStringTable(module, kStrings, 1);
}
