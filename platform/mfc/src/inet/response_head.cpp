/*
 * Collects the status line and fields of an answer as FeedLine receives them. A status line
 * discards the block before it, so after several rounds only the last one remains; the blank line
 * changes nothing and just reports the end. The Raw methods rebuild the text from the stored
 * lines.
 */
#include "response_head.h"

#include <charconv>

namespace lumora::platform::inet {

bool ResponseHead::FeedLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return true;
  if (line.starts_with("HTTP/")) {
    StartBlock(line);
  } else if (line.front() == ' ' || line.front() == '\t') {
    fields_.Continue(line);
  } else {
    fields_.Append(std::string(line));
  }
  return false;
}

// "HTTP/1.1 200 OK" (RFC 9112 section 4); the reason phrase may be empty or absent.
void ResponseHead::StartBlock(std::string_view statusLine) {
  statusLine_ = statusLine;
  fields_.Clear();
  size_t space = statusLine.find(' ');
  version_ = statusLine.substr(0, space);
  status_ = 0;
  statusText_.clear();
  if (space == std::string_view::npos) return;
  std::string_view rest = statusLine.substr(space + 1);
  unsigned code = 0;
  // For "200 OK", code is 200 and end points at the blank, leaving "OK"; without digits the status
  // stays 0.
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
  if (ec == std::errc()) status_ = code;
  rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  statusText_ = rest;
}

std::string ResponseHead::RawCrlf() const {
  std::string raw = statusLine_ + "\r\n";
  for (const auto& line : fields_.Lines()) raw += line + "\r\n";
  raw += "\r\n";
  return raw;
}

std::string ResponseHead::RawNul() const {
  std::string raw = statusLine_;
  // Appended as a character, since += "\0" would add an empty string.
  raw += '\0';
  for (const auto& line : fields_.Lines()) {
    raw += line;
    raw += '\0';
  }
  raw += '\0';
  return raw;
}

}  // namespace lumora::platform::inet
