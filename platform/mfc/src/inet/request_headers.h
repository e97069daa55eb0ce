// HttpAddRequestHeaders' rules for merging caller text into a request's header list.
#pragma once

#include <windef.h>

#include <string_view>

#include "header_lines.h"

namespace lumora::platform::inet {

// Adds every "Name: value" line of text (lines separated by CR LF, or LF alone) under the
// HTTP_ADDREQ_FLAG_* modifiers. Returns ERROR_SUCCESS, or the first failure:
// ERROR_HTTP_HEADER_ALREADY_EXISTS for ADD_IF_NEW on a present field,
// ERROR_HTTP_HEADER_NOT_FOUND for REPLACE (without ADD) on an absent one,
// ERROR_HTTP_INVALID_HEADER for a line without a field name. The other lines are still applied.
DWORD AddRequestHeaderText(HeaderLines& headers, std::string_view text, DWORD modifiers);

}  // namespace lumora::platform::inet
