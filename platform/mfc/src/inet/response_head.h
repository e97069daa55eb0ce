// The status line and header fields of an answer, built from libcurl's header callback one
// line at a time. A new status line starts a new block (an interim 1xx answer, or the first
// answer of an authentication or redirection round that libcurl repeats).
#pragma once

#include <windef.h>

#include <string>
#include <string_view>

#include "header_lines.h"

namespace lumora::platform::inet {

class ResponseHead {
 public:
  // One line with its line end. True when it is the blank line that ends a block.
  bool FeedLine(std::string_view line);

  const std::string& Version() const { return version_; }
  DWORD Status() const { return status_; }
  const std::string& StatusText() const { return statusText_; }
  const HeaderLines& Fields() const { return fields_; }
  // Status line and fields each ended by CR LF, then the blank line (HTTP_QUERY_RAW_HEADERS_CRLF).
  std::string RawCrlf() const;
  // The same with NUL separators and a final extra NUL (HTTP_QUERY_RAW_HEADERS).
  std::string RawNul() const;

 private:
  void StartBlock(std::string_view statusLine);

  std::string statusLine_;
  std::string version_;
  DWORD status_ = 0;
  std::string statusText_;
  HeaderLines fields_;
};

}  // namespace lumora::platform::inet
