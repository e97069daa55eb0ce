// HTTP dates (RFC 9110 section 5.6.7: IMF-fixdate, and the obsolete RFC 850 and asctime
// forms) as SYSTEMTIME, for HTTP_QUERY_FLAG_SYSTEMTIME.
#pragma once

#include <windef.h>

#include <string>

namespace lumora::platform::inet {

bool ParseHttpDate(const std::string& text, SYSTEMTIME& out);

}  // namespace lumora::platform::inet
