// The dialog templates and title strings of the RTP receivers' pages, registered by each page
// when it is made and again when it is shown (resource numbers such as 101 and 11036 are used
// by pages of other filters too).
#pragma once

#include <windows.h>

// `dialog` is one of the four pages' resource numbers (rtp_receiver_page_controls.h).
void RegisterRtpReceiverPageResources(HINSTANCE module, int dialog);
