/*
 * Turns a hive into lines of text and back. Writing walks the tree depth first, each key's line
 * followed by its values and then its subkeys. Reading starts from a fresh Hive, splits each line
 * with a LineReader and remembers the last key line, to which value lines are added. Escaping
 * keeps quotes, backslashes and line breaks out of the stored names and data, and the parser
 * relies on that to find where fields, path components and lines end.
 */
#include "runtime/registry/hive_text.h"

#include <cstdlib>
#include <sstream>

#include "hex_digit.h"

namespace lumora::platform {
namespace {

constexpr const char* kHeader = "lumora-registry 1";

std::string Escape(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    // Without the unsigned type, a byte such as 0xFF could be negative and index outside kHex. It
    // is written as %FF.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7E && c != '%' && c != '"' && c != '\\') {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  return text;
}

bool Unescape(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    // Both digits must lie within the text, so a trailing "%" or "%4" fails. "%41" gives 4 * 16 +
    // 1 = 65, the letter A.
    const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string EscapePath(const KeyPath& path) {
  std::string text;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += '\\';
    text += Escape(path[i]);
  }
  return text;
}

// `path` is one shared buffer that names the current key; each push is matched by a pop, so it is
// unchanged on return. Values must come before the subkeys, or the reader would attach them to the
// last subkey written.
void WriteKey(const RegistryKey& key, KeyPath& path, std::ostringstream& out) {
  out << "key \"" << EscapePath(path) << "\" " << key.last_write << '\n';
  for (const RegistryValue& value : key.values) {
    out << "value \"" << Escape(value.name) << "\" " << value.type << " \"" << Escape(value.data) << "\"\n";
  }
  for (const auto& subkey : key.subkeys) {
    path.push_back(subkey->name);
    WriteKey(*subkey, path, out);
    path.pop_back();
  }
}

// Reads the fields of one line: words and quoted strings separated by single spaces.
class LineReader {
 public:
  // Keeps a reference to the line, which must outlive the reader and stay unchanged.
  explicit LineReader(const std::string& line) : line_(line) {}

  // Stops at the next space and leaves it for the following field to skip. Two spaces in a row
  // make an empty word, which fails.
  bool Word(std::string& word) {
    if (!SkipSeparator()) return false;
    const size_t end = line_.find(' ', position_);
    word = line_.substr(position_, end == std::string::npos ? std::string::npos : end - position_);
    position_ = end == std::string::npos ? line_.size() : end;
    return !word.empty();
  }

  bool Number(uint64_t& number) {
    std::string word;
    if (!Word(word)) return false;
    char* end = nullptr;
    number = std::strtoull(word.c_str(), &end, 10);
    // The whole word has to be digits up to its end: "12x" stops at the x and is refused.
    return *end == '\0';
  }

  // Returns the text still escaped. The next quote is the closing one, because a quote inside the
  // data is written as %22.
  bool Quoted(std::string& raw) {
    if (!SkipSeparator() || position_ >= line_.size() || line_[position_] != '"') return false;
    const size_t close = line_.find('"', position_ + 1);
    if (close == std::string::npos) return false;
    raw = line_.substr(position_ + 1, close - position_ - 1);
    position_ = close + 1;
    return true;
  }

  bool AtEnd() const { return position_ == line_.size(); }

 private:
  // The first field has no space before it; each later one needs exactly one.
  bool SkipSeparator() {
    if (position_ == 0) return true;
    if (position_ >= line_.size() || line_[position_] != ' ') return false;
    ++position_;
    return true;
  }

  const std::string& line_;
  size_t position_ = 0;
};

bool ParsePath(const std::string& raw, KeyPath& path) {
  path.clear();
  size_t start = 0;
  for (;;) {
    const size_t cut = raw.find('\\', start);
    std::string name;
    // The path is split before it is unescaped, so a backslash within a name, written %5C, does
    // not cut it: A\B%5CC gives "A" and "B\C".
    if (!Unescape(raw.substr(start, cut == std::string::npos ? std::string::npos : cut - start), name) ||
        name.empty()) {
      return false;
    }
    path.push_back(name);
    if (cut == std::string::npos) return true;
    start = cut + 1;
  }
}

RegistryKey* ParseKeyLine(LineReader& reader, Hive& hive) {
  std::string raw;
  KeyPath path;
  uint64_t last_write = 0;
  if (!reader.Quoted(raw) || !reader.Number(last_write) || !reader.AtEnd() || !ParsePath(raw, path)) {
    return nullptr;
  }
  if (hive.Find(KeyPath{path.front()}) == nullptr) return nullptr;  // only the known roots
  bool created = false;
  RegistryKey& key = hive.Create(path, last_write, created);
  // Create leaves the time of a key that already exists alone, as with the roots made by the Hive
  // constructor, so the line's time is set here.
  key.last_write = last_write;
  return &key;
}

void ParseValueLine(LineReader& reader, RegistryKey& key) {
  std::string raw_name;
  std::string raw_data;
  std::string name;
  std::string data;
  uint64_t type = 0;
  // The type is read as 64 bits and checked before the cast, so a number too large for a DWORD
  // drops the line instead of being cut short. Nothing is set unless the whole line parses, and a
  // repeated name replaces the earlier value.
  if (reader.Quoted(raw_name) && reader.Number(type) && reader.Quoted(raw_data) && reader.AtEnd() &&
      type <= 0xFFFFFFFFu && Unescape(raw_name, name) && Unescape(raw_data, data)) {
    key.SetValue(name, static_cast<DWORD>(type), std::move(data));
  }
}

}  // namespace

std::string HiveToText(const Hive& hive) {
  std::ostringstream out;
  out << kHeader << '\n';
  KeyPath path;
  for (const auto& root : hive.top().subkeys) {
    path.assign(1, root->name);
    WriteKey(*root, path, out);
  }
  return out.str();
}

Hive HiveFromText(const std::string& text) {
  Hive hive;
  std::istringstream in(text);
  std::string line;
  RegistryKey* current = nullptr;
  while (std::getline(in, line)) {
    LineReader reader(line);
    std::string kind;
    if (!reader.Word(kind)) continue;
    if (kind == "key") {
      // A bad key line sets this to null, so the values below it are skipped and do not land in
      // the previous key. The header line matches neither kind and is passed over.
      current = ParseKeyLine(reader, hive);
    } else if (kind == "value" && current != nullptr) {
      ParseValueLine(reader, *current);
    }
  }
  return hive;
}

}  // namespace lumora::platform
