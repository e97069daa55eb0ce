#include "common/settings_map.h"

#include <string_view>

namespace {

constexpr size_t kMaxText = 255;

// Where the value that starts at `from` ends, and how long the line end is: the first "\r\n"
// in the rest, else the first "\r", else the first "\n", else the end of the text.
size_t ValueEnd(std::string_view text, size_t from, size_t* breakLength) {
  size_t at = text.find("\r\n", from);
  *breakLength = 2;
  if (at != std::string_view::npos) return at;
  *breakLength = 1;
  at = text.find('\r', from);
  if (at != std::string_view::npos) return at;
  at = text.find('\n', from);
  if (at != std::string_view::npos) return at;
  *breakLength = 0;
  return text.size();
}

}  // namespace

void CSettingsMap::Insert(const std::string& name, const std::string& value) {
  m_values.emplace(name.substr(0, kMaxText), value.substr(0, kMaxText));
}

const std::string* CSettingsMap::Find(const std::string& name) const {
  auto it = m_values.find(name.substr(0, kMaxText));
  return it == m_values.end() ? nullptr : &it->second;
}

void CSettingsMap::Parse(const char* text, size_t length) {
  if (text == nullptr) return;
  const std::string_view answer(text, length);
  size_t position = 0;
  while (position < answer.size()) {
    const size_t equals = answer.find('=', position);
    if (equals == std::string_view::npos) break;
    size_t breakLength = 0;
    const size_t end = ValueEnd(answer, equals + 1, &breakLength);
    Insert(std::string(answer.substr(position, equals - position)), std::string(answer.substr(equals + 1, end - equals - 1)));
    position = end + breakLength;
    if (breakLength == 0) break;
  }
}
