#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "common/log_file.h"
#include "common/small_services.h"

namespace {

class TempDriveRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("lumora_logs_" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    lumora::platform::SetDriveRootForTesting(root_.string());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path root_;
};

}  // namespace

TEST_F(TempDriveRoot, AVSyncLogIsWrittenOnlyWhileItsFileExists) {
  const auto log = root_ / "C" / "AVSync_log.txt";
  EXPECT_FALSE(AVSyncLogEnabled());
  if (AVSyncLogEnabled()) WriteAVSyncLog("not written");
  EXPECT_FALSE(std::filesystem::exists(log));

  std::filesystem::create_directories(log.parent_path());
  std::ofstream(log).close();
  ASSERT_TRUE(AVSyncLogEnabled());
  WriteAVSyncLog("first line");
  WriteAVSyncLog("second line");
  const std::string text = Read(log);
  const std::regex line(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} (first|second) line\n)");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()), 2) << text;
}

TEST_F(TempDriveRoot, LogFileAppendsHeaderAndLinesAtHostPaths) {
  const auto hostPath = root_ / "host.log";
  for (const std::string& path : {hostPath.string(), std::string("C:\\logs_here.txt")}) {
    CLogFile log;
    ASSERT_TRUE(log.Open(path.c_str(), "MP4RTPRPH")) << path;
    log.Write("%s %d\n", "packet", 7);
    log.Close();
    ASSERT_TRUE(log.Open(path.c_str(), "MP4RTPRPH"));  // appends
  }
  const std::string text = Read(hostPath);
  const std::regex header(R"(\n#\[MP4RTPRPH\]\[\d{4} [A-Z][a-z]{2} [ \d]\d \d{2}:\d{2}:\d{2}\.[ \d]{2}\d\]###################\n)");
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), header), std::sregex_iterator()), 2) << text;
  EXPECT_NE(text.find("packet 7\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(root_ / "C" / "logs_here.txt"));

  CLogFile closed;
  EXPECT_FALSE(closed.Open("", "X"));
  EXPECT_FALSE(closed.Open((root_ / "no" / "such" / "dir" / "x.log").string().c_str(), "X"));
  EXPECT_FALSE(closed.IsOpen());
}
