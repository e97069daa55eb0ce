// The dialog template and title string of the QMX decoder's property page, registered under
// the module instance when a page is made (as the JPEG family's pages register theirs).
#pragma once

constexpr int kQmxDecoderDialog = 1006;
constexpr int kQmxDecoderTitle = 1002;

void RegisterQmxDecoderPageResources();
