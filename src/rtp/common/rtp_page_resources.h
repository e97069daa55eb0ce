// The dialog templates and title strings of the RTP family's property pages. On Windows they
// are compiled into the module's image; here each page registers its own under the module
// instance when it is made and again when it is shown, since pages of other filters use the
// same resource numbers.
#pragma once

#include <winresrc.h>

#include <cstddef>

void RegisterRtpPageDialog(int dialogId, const lumora::DialogControlTemplate* controls, size_t count, int titleId,
                           const char* title);

template <size_t N>
void RegisterRtpPageDialog(int dialogId, const lumora::DialogControlTemplate (&controls)[N], int titleId,
                           const char* title) {
  RegisterRtpPageDialog(dialogId, controls, N, titleId, title);
}
