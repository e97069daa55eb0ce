// The devices' settings page: name=value lines, read into an ordered map. Names and values
// keep at most 255 characters; a name met again keeps its first value.
#pragma once

#include <windows.h>

#include <map>
#include <string>

class CSettingsMap {
 public:
  void Clear() { m_values.clear(); }
  bool Empty() const { return m_values.empty(); }
  size_t Size() const { return m_values.size(); }
  void Insert(const std::string& name, const std::string& value);
  // The value, or nullptr when the name is not there.
  const std::string* Find(const std::string& name) const;
  // Fills the map from an answer: text of `length` bytes (it need not be terminated).
  void Parse(const char* text, size_t length);

 private:
  std::map<std::string, std::string> m_values;
};
