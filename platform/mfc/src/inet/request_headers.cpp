/*
 * Applies a block of header lines to a request's fields, one line at a time. AddRequestHeaderText
 * splits the text and AddOneField decides by the modifiers whether a line is refused, replaces,
 * removes, extends or is appended.
 */
#include "request_headers.h"

#include <wininet.h>

#include <string>

namespace lumora::platform::inet {
namespace {

DWORD AddOneField(HeaderLines& headers, std::string_view line, DWORD modifiers) {
  std::string_view name = FieldName(line);
  if (name.empty()) return ERROR_HTTP_INVALID_HEADER;
  std::string_view value = FieldValue(line);
  auto existing = headers.Find(name, 0);
  // Tested first, so ADD_IF_NEW prevails over REPLACE and coalescing when the field exists.
  if ((modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) && existing) return ERROR_HTTP_HEADER_ALREADY_EXISTS;
  if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
    // An empty value with REPLACE removes the field, as WinINet documents.
    if (existing && value.empty()) {
      headers.Remove(name);
      return ERROR_SUCCESS;
    }
    if (existing) {
      headers.Lines()[*existing] = std::string(name) + ": " + std::string(value);
      return ERROR_SUCCESS;
    }
    // With ADD also set, a missing field falls through and is appended below.
    if (!(modifiers & HTTP_ADDREQ_FLAG_ADD)) return ERROR_HTTP_HEADER_NOT_FOUND;
  }
  // Comma wins if both flags are set: "X: a" plus "X: b" becomes "X: a, b".
  DWORD coalesce = modifiers & (HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA | HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON);
  if (coalesce && existing) {
    headers.Lines()[*existing] += (coalesce & HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA) ? ", " : "; ";
    headers.Lines()[*existing] += value;
    return ERROR_SUCCESS;
  }
  headers.Append(std::string(line));
  return ERROR_SUCCESS;
}

}  // namespace

// A refused line does not stop the rest, and the first error is returned. With ADD_IF_NEW and A
// already present, "A: 1\r\nB: 2" still appends B, so a failure does not mean unchanged headers.
DWORD AddRequestHeaderText(HeaderLines& headers, std::string_view text, DWORD modifiers) {
  DWORD result = ERROR_SUCCESS;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    DWORD status = AddOneField(headers, line, modifiers);
    if (result == ERROR_SUCCESS) result = status;
  }
  return result;
}

}  // namespace lumora::platform::inet
