// The RTSP receiver page's dialog template (resource 101) and title (string 1003). Other pages
// of the module use the same numbers, so the page registers its own when it is made and again
// when it is shown.
#pragma once

#include <windows.h>

constexpr int kRtspReceiverDialog = 101;
constexpr int kRtspReceiverTitle = 1003;

void RegisterRtspReceiverPageResources(HINSTANCE module);
