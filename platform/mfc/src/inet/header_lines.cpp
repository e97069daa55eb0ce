#include "header_lines.h"

#include <algorithm>
#include <cctype>

namespace lumora::platform::inet {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view FieldName(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  return TrimBlanks(line.substr(0, colon));
}

std::string_view FieldValue(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  return TrimBlanks(line.substr(colon + 1));
}

void HeaderLines::Continue(std::string_view more) {
  if (lines_.empty()) return;
  lines_.back() += ' ';
  lines_.back() += TrimBlanks(more);
}

std::optional<size_t> HeaderLines::Find(std::string_view name, size_t occurrence) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!EqualsNoCase(FieldName(lines_[i]), name)) continue;
    if (occurrence == 0) return i;
    --occurrence;
  }
  return std::nullopt;
}

std::optional<std::string> HeaderLines::Value(std::string_view name, size_t occurrence) const {
  auto index = Find(name, occurrence);
  if (!index) return std::nullopt;
  return std::string(FieldValue(lines_[*index]));
}

std::optional<std::string> HeaderLines::Coalesced(std::string_view name) const {
  std::optional<std::string> joined;
  for (const auto& line : lines_) {
    if (!EqualsNoCase(FieldName(line), name)) continue;
    if (joined)
      *joined += ", ";
    else
      joined.emplace();
    *joined += FieldValue(line);
  }
  return joined;
}

void HeaderLines::Remove(std::string_view name) {
  std::erase_if(lines_, [&](const std::string& line) { return EqualsNoCase(FieldName(line), name); });
}

}  // namespace lumora::platform::inet
