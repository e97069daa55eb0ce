// The dialog templates and title strings of the JPEG HTTP receivers' pages. As with the other
// pages of the module, each page registers its own under the module instance when it is made
// (and again when it is shown): numbers such as 106 are used by pages of other filters too.
#pragma once

#include <windows.h>

#include "jpeg/decoder/jpeg_properties_resources.h"  // PageResourceInstance

constexpr int kJpegHttpSenderDialog = 11036;
constexpr int kJpegHttpSenderTitle = 1102;
constexpr int kJpegHttpReceiverDialog = 106;
constexpr int kJpegHttpReceiverTitle = 4000;

void RegisterJpegHttpSenderPageResources(HINSTANCE module);
void RegisterJpegHttpReceiverPageResources(HINSTANCE module);
