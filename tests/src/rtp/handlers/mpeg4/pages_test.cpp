// The MPEG-4 handler's pages in the headless property frame, created from the registered
// module as a host creates them: the settings page (no start-code box) writes each field as it
// loses the focus, a refused value left to the filter; the log page is the handlers' shared one.
#include <gtest/gtest.h>

#include <property_frame.h>
#include <winreg.h>

#include <memory>

#include "lumora/class_ids.h"
#include "lumora/mp4_rtp_rph.h"
#include "module/class_factories.h"
#include "handler_pages_test.h"

namespace rphtest {
namespace {

// 1005, 1022 and 1024 are controls of the log page; the other ids belong to the settings page.
constexpr int kPayloadOnly = 1025, kPayloadType = 1026, kReorder = 1027, kUpper = 1028, kLower = 1029,
              kStartCodes = 1030, kLogFile = 1005, kLogOff = 1022, kLogAll = 1024;

class Mpeg4Pages : public HandlerPagesTest<IMP4RTPRPH> {
 protected:
  void SetUp() override {
    // The order of the page class ids is the index that Open takes: 0 is the settings page, 1 the
    // log page.
    MakeHandler(CreateMp4RtpRphQx, {CLSID_Mpeg4RtpRphPropertyPage, CLSID_Mpeg4RtpRphPropertyPageLog}, IID_IMP4RTPRPH,
                IID_IMP4RTPRPHLog);
  }
};

TEST_F(Mpeg4Pages, TheSettingsPageShowsTheFiltersValuesWithoutTheStartCodeBox) {
  // Both values are put before the page opens and differ from the filter's own, so a page showing
  // fixed text would fail.
  ASSERT_EQ(S_OK, settings_->put_PayloadType(110));
  ASSERT_EQ(S_OK, settings_->put_QueueLowerLimit(3));
  lumora::PropertyFramePage& page = Open(0);
  EXPECT_EQ(Shown(page, kPayloadType), "110");
  EXPECT_EQ(Shown(page, kReorder), "0");
  EXPECT_EQ(Shown(page, kUpper), "10");
  EXPECT_EQ(Shown(page, kLower), "3");
  EXPECT_EQ(page.Driver().ReadBack(kPayloadOnly)->checked, BST_CHECKED);
  EXPECT_FALSE(page.Driver().ReadBack(kStartCodes).has_value());
}

TEST_F(Mpeg4Pages, AFieldIsWrittenWhenItLosesTheFocusAndARefusedValueStaysTheFiltersOwn) {
  struct FieldCase {
    int id;
    const char* typed;
    // A pointer to the getter lets one loop read back whichever property the row's field writes.
    HRESULT (STDMETHODCALLTYPE IMP4RTPRPH::*get)(LONG*);
    LONG kept;
  };
  // The marks limit each other: 8 is taken because it lies below 10, while 4 for the upper mark is
  // refused because the lower one is 5.
  const FieldCase cases[] = {
      {kLower, "20", &IMP4RTPRPH::get_QueueLowerLimit, 5},  // above the upper mark of 10
      {kLower, "8", &IMP4RTPRPH::get_QueueLowerLimit, 8},
      {kUpper, "4", &IMP4RTPRPH::get_QueueUpperLimit, 10},
      {kReorder, "300", &IMP4RTPRPH::get_ReorderTime, 300},
      {kPayloadType, "95", &IMP4RTPRPH::get_PayloadType, 96},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " typed " + c.typed);
    // Each row needs a fresh filter, or the 8 kept by one row would be the starting value of the
    // next. gtest has already run SetUp, so the teardown comes first.
    TearDown();
    SetUp();
    lumora::PropertyFramePage& page = Open(0);
    ASSERT_TRUE(page.Driver().Type(c.id, c.typed));
    // The write happens on leaving the field, so the focus must go to another control; the payload
    // type row therefore moves to the reorder field.
    ASSERT_TRUE(page.Driver().Focus(c.id == kPayloadType ? kReorder : kPayloadType));
    // A refused value stays visible in the field; only the filter's getter tells that it was not
    // taken.
    EXPECT_EQ(Shown(page, c.id), c.typed);
    LONG kept = -1;
    (settings_->*c.get)(&kept);
    EXPECT_EQ(kept, c.kept);
  }
  TearDown();
  SetUp();
  lumora::PropertyFramePage& page = Open(0);
  // The box starts checked, so one click clears it.
  ASSERT_TRUE(page.Driver().Click(kPayloadOnly));
  LONG payloadOnly = -1;
  settings_->get_PayloadOnly(&payloadOnly);
  EXPECT_EQ(payloadOnly, 0);
}

TEST_F(Mpeg4Pages, TheLogPageGoesBackToOffWhenTheFileCannotBeOpened) {
  lumora::PropertyFramePage& page = Open(1);
  // No file name has been typed yet, so switching the log on fails and the page returns to its off
  // button.
  ASSERT_TRUE(page.Driver().Click(kLogAll));
  LONG mode = -1;
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(page.Driver().ReadBack(kLogOff)->checked, BST_CHECKED);
  const std::string path = folder_.path() + "/mpeg4.log";
  ASSERT_TRUE(page.Driver().Type(kLogFile, path));
  ASSERT_TRUE(page.Driver().Click(kLogAll));
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 2);
  // While the log is running its file name cannot be edited.
  EXPECT_FALSE(page.Driver().ReadBack(kLogFile)->enabled);
}

}  // namespace
}  // namespace rphtest
