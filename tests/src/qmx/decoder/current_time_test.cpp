// get_CurrentTime shows the recorder's wall-clock fields of the picture on show, whatever the
// local time zone: standard and daylight-saving zones, half-hour ones, and zones whose offset
// has changed since 1990 (where today's offset would shift the text by a day).
#include <gtest/gtest.h>

#include <wincrt.h>

#include <cstdlib>
#include <string>

#include "decoder_test_support.h"

namespace qmxdectest {
namespace {

// Sets TZ for the test and puts the previous one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* before = std::getenv("TZ");
    had_ = before != nullptr;
    if (had_) before_ = before;
    setenv("TZ", zone, 1);
    _tzset();
  }
  ~TimeZone() {
    if (had_) {
      setenv("TZ", before_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    _tzset();
  }

 private:
  bool had_ = false;
  std::string before_;
};

class CurrentTime : public DecoderGraph {
 protected:
  void SetUp() override {
    DecoderGraph::SetUp();
    Start();
  }
  // The text after one picture of that time went out.
  std::string ShownAfter(uint32_t seconds) {
    EXPECT_EQ(S_OK, decoder_->FlushQueue(1));
    const size_t before = sink_->SampleCount();
    EXPECT_EQ(S_OK, Push(Frame(GreyGroup(2), 0x10, {seconds, seconds}, kFastRate)));
    EXPECT_EQ(WaitForDelivered(2, before).size(), 2u);
    char text[kQmxCurrentTimeBytes] = "unset";
    EXPECT_EQ(S_OK, decoder_->get_CurrentTime(text));
    return text;
  }
};

TEST_F(CurrentTime, IsEmptyBeforeAnyPictureAndLeavesANullBufferAlone) {
  char text[kQmxCurrentTimeBytes] = "unset";
  EXPECT_EQ(S_OK, decoder_->get_CurrentTime(text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(S_OK, decoder_->get_CurrentTime(nullptr));
}

TEST_F(CurrentTime, ShowsTheRecordersWallClockUnderAnyTimeZone) {
  struct Case {
    uint32_t seconds;
    const char* text;
  } cases[] = {
      {1400000000, "2014/05/13 16:53:20"},
      {1404000000, "2014/06/29 00:00:00"},  // in daylight-saving time of the northern zones
      {1577836799, "2019/12/31 23:59:59"},
      {662688000, "1991/01/01 00:00:00"},
  };
  for (const char* zone : {"UTC", "America/New_York", "Europe/Berlin", "Asia/Kolkata", "Australia/Lord_Howe",
                           "Pacific/Chatham", "Pacific/Kiritimati", "Pacific/Apia", "XYZ-13:45", "ABC+11"}) {
    TimeZone scoped(zone);
    for (const Case& c : cases) EXPECT_EQ(ShownAfter(c.seconds), c.text) << zone << " " << c.seconds;
  }
}

}  // namespace
}  // namespace qmxdectest
