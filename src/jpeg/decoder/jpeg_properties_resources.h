// The dialog templates and title strings of the JPEG decoder's and the raw data receiver's
// property pages. On Windows they are compiled into the module's image; here each page
// registers its own under the module instance when it is made, so that pages of other
// filters that use the same resource numbers (101 is common) cannot leave theirs in place.
#pragma once

#include <windows.h>

#include "common/page_layout.h"

// Dialog resource and title string numbers of the two pages.
constexpr int kJpegDecoderDialog = 101;
constexpr int kJpegDecoderTitle = 1002;
constexpr int kRawDataReceiverDialog = 28444;
constexpr int kRawDataReceiverTitle = 1003;

using lumora::pages::PageResourceInstance;

void RegisterJpegDecoderPageResources(HINSTANCE module);
void RegisterRawDataReceiverPageResources(HINSTANCE module);
