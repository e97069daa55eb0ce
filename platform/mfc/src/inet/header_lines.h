// An ordered list of HTTP header fields, kept as "Name: value" lines exactly as written, with
// the case-insensitive lookups both the request and the answer need (RFC 9110 section 5.1).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform::inet {

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Field name of a "Name: value" line, without surrounding blanks; empty when the line has no
// colon or no name.
std::string_view FieldName(std::string_view line);
// Field value of a "Name: value" line, without surrounding blanks.
std::string_view FieldValue(std::string_view line);

class HeaderLines {
 public:
  void Clear() { lines_.clear(); }
  void Append(std::string line) { lines_.push_back(std::move(line)); }
  // Folds an obsolete continuation line (RFC 9112 section 5.2) into the previous field.
  void Continue(std::string_view more);

  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }
  bool Has(std::string_view name) const { return Find(name, 0).has_value(); }
  // Index into Lines() of the occurrence-th field of that name.
  std::optional<size_t> Find(std::string_view name, size_t occurrence) const;
  // Value of the occurrence-th field of that name.
  std::optional<std::string> Value(std::string_view name, size_t occurrence) const;
  // Every value of that name joined with ", " (RFC 9110 section 5.3).
  std::optional<std::string> Coalesced(std::string_view name) const;
  void Remove(std::string_view name);

 private:
  std::vector<std::string> lines_;
};

}  // namespace lumora::platform::inet
