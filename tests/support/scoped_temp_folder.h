// A fresh folder under the system's temporary folder ($TMPDIR, else /tmp), removed with
// everything in it when the owner goes. Header-only, so that any test area can hold one
// without adding a source file to its support glob.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace lumora::test {

class TempFolder {
 public:
  // The folder's name starts with `prefix`; mkdtemp adds six random characters.
  explicit TempFolder(const std::string& prefix = "lumora-test-") {
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
    const std::string pattern = (base.empty() ? std::string("/tmp") : base.string()) + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // A test with nowhere to put its files cannot mean anything: fail it rather than
    // let it write beside the root.
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = buffer.data();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string Child(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace lumora::test
