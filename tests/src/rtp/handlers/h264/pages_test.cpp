// The H.264 handlers' pages in the headless property frame, created from the registered module
// as a host creates them: the settings page writes each field as it loses the focus (showing
// the number it read, a refused value left to the filter), the check boxes on click; the log
// page opens the file before it turns logging on and goes back to off when it cannot.
#include <gtest/gtest.h>

#include <property_frame.h>
#include <winreg.h>

#include <memory>

#include "h264_harness.h"
#include "lumora/class_ids.h"
#include "lumora/h264_rtp_rph.h"
#include "module/class_factories.h"
#include "handler_pages_test.h"

namespace rphtest {
namespace {

// Control IDs for the page driver. The payload, reorder, queue mark and start code controls are on
// page 0, the log controls on page 1.
constexpr int kPayloadOnly = 1025, kPayloadType = 1026, kReorder = 1027, kUpper = 1028, kLower = 1029,
              kStartCodes = 1030, kLogFile = 1005, kLogOff = 1022, kLogErrors = 1023, kLogAll = 1024;

// One row per handler. The tests call the settings through IH264RphSettings whichever IID the row
// names, so the same test bodies serve both.
struct PageKind {
  const char* name;
  CUnknown* (CALLBACK* create)(LPUNKNOWN, HRESULT*);
  const IID* settings;
  const IID* log;
};

const PageKind kPageKinds[] = {
    {"Qx", CreateH264RtpRphQx, &IID_IH264RTPRPH, &IID_IH264RTPRPHLog},
    {"Stream", CreateH264RtpRphStream, &IID_IH264RtpRphStream, &IID_IH264RtpRphStreamLog},
};

class H264Pages : public HandlerPagesTest<IH264RphSettings, testing::TestWithParam<PageKind>> {
 protected:
  void SetUp() override {
    // Has to come before MakeHandler: it sets the path of the picture-size library that the
    // handler loads.
    TestResolution();
    MakeHandler(GetParam().create,
                {CLSID_H264RtpRphPropertyPage, CLSID_H264RtpRphPropertyPageLog, CLSID_H264RtpRphStreamPropertyPage,
                 CLSID_H264RtpRphStreamPropertyPageLog},
                *GetParam().settings, *GetParam().log);
  }
};

// The values are put before the page opens, so the page has to read them from the handler. Reorder
// time and upper mark are not put, so the expected 0 and 100 are the handler's defaults.
TEST_P(H264Pages, TheSettingsPageShowsTheFiltersValues) {
  ASSERT_EQ(S_OK, settings_->put_PayloadType(101));
  ASSERT_EQ(S_OK, settings_->put_QueueLowerLimit(7));
  ASSERT_EQ(S_OK, settings_->put_StartCodeInput(1));
  ASSERT_EQ(S_OK, settings_->put_PayloadOnly(0));
  lumora::PropertyFramePage& page = Open(0);
  EXPECT_EQ(Shown(page, kPayloadType), "101");
  EXPECT_EQ(Shown(page, kReorder), "0");
  EXPECT_EQ(Shown(page, kUpper), "100");
  EXPECT_EQ(Shown(page, kLower), "7");
  EXPECT_EQ(Checked(page, kPayloadOnly), BST_UNCHECKED);
  EXPECT_EQ(Checked(page, kStartCodes), BST_CHECKED);
}

TEST_P(H264Pages, AFieldIsWrittenWhenItLosesTheFocusAndARefusedValueStaysTheFiltersOwn) {
  struct FieldCase {
    int id;
    const char* typed;
    HRESULT (STDMETHODCALLTYPE IH264RphSettings::*get)(LONG*);
    LONG kept;
  };
  // A refused row expects the default: 98, 0, 100 or 50. The queue marks are checked against each
  // other, so 20 is refused as upper mark while the lower is 50, and 600 as lower mark while the
  // upper is 100.
  const FieldCase cases[] = {
      {kPayloadType, "120", &IH264RphSettings::get_PayloadType, 120},
      {kPayloadType, "200", &IH264RphSettings::get_PayloadType, 98},
      {kReorder, "40", &IH264RphSettings::get_ReorderTime, 40},
      {kReorder, "5000", &IH264RphSettings::get_ReorderTime, 0},
      {kUpper, "20", &IH264RphSettings::get_QueueUpperLimit, 100},  // below the lower mark of 50
      {kUpper, "900", &IH264RphSettings::get_QueueUpperLimit, 900},
      {kLower, "600", &IH264RphSettings::get_QueueLowerLimit, 50},
      {kLower, "30", &IH264RphSettings::get_QueueLowerLimit, 30},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " typed " + c.typed);
    // A new handler for each row, so no accepted value carries over. With the upper mark still at
    // 900 from the row before, 600 would no longer lie above it. The first TearDown ends the SetUp
    // that gtest ran, and gtest's own TearDown ends the last one here.
    TearDown();
    SetUp();
    lumora::PropertyFramePage& page = Open(0);
    const int dirty = page.dirty_count();
    ASSERT_TRUE(page.Driver().Type(c.id, c.typed));
    LONG before = -1;
    (settings_->*c.get)(&before);
    // Focus must leave the typed field, since that is what triggers the write. The payload type
    // field is the usual target, and the reorder field stands in when payload type is itself under
    // test.
    ASSERT_TRUE(page.Driver().Focus(c.id == kPayloadType ? kReorder : kPayloadType));
    // Holds for refused rows too: after typing 200 the page shows 200 while the filter still has
    // 98.
    EXPECT_EQ(Shown(page, c.id), c.typed) << "the number read";
    LONG kept = -1;
    (settings_->*c.get)(&kept);
    EXPECT_EQ(kept, c.kept);
    // The page counts as changed even when the filter refused the value.
    EXPECT_GT(page.dirty_count(), dirty);
  }
}

// The getters are read straight after each click with no change of focus. Payload only starts at
// 1, so one click gives 0. Start code input starts at 0, and its second click shows that clearing
// the box is written as well.
TEST_P(H264Pages, CheckBoxesWriteOnClick) {
  lumora::PropertyFramePage& page = Open(0);
  ASSERT_TRUE(page.Driver().Click(kPayloadOnly));
  LONG value = -1;
  settings_->get_PayloadOnly(&value);
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(page.Driver().Click(kStartCodes));
  settings_->get_StartCodeInput(&value);
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(page.Driver().Click(kStartCodes));
  settings_->get_StartCodeInput(&value);
  EXPECT_EQ(value, 0);
}

// Walks one page through a failed start, all (2), errors (1) and off (0). The name field is
// enabled only while the mode is 0.
TEST_P(H264Pages, TheLogPageOpensTheFileFirstAndGoesBackToOffWhenItCannot) {
  lumora::PropertyFramePage& page = Open(1);
  EXPECT_EQ(Checked(page, kLogOff), BST_CHECKED);
  EXPECT_TRUE(page.Driver().ReadBack(kLogFile)->enabled);
  ASSERT_TRUE(page.Driver().Click(kLogAll));  // no name: the file cannot be opened
  LONG mode = -1;
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 0);
  // The click had selected the "all" button, so the page must move the selection back itself to
  // match the filter's mode.
  EXPECT_EQ(Checked(page, kLogOff), BST_CHECKED);
  EXPECT_EQ(Checked(page, kLogAll), BST_UNCHECKED);
  EXPECT_TRUE(page.Driver().ReadBack(kLogFile)->enabled);

  const std::string path = folder_.path() + "/pages.log";
  ASSERT_TRUE(page.Driver().Type(kLogFile, path));
  ASSERT_TRUE(page.Driver().Click(kLogAll));
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 2);
  EXPECT_FALSE(page.Driver().ReadBack(kLogFile)->enabled) << "no new name while logging";
  // Going from all to errors happens with the name field disabled, and the file name must survive
  // the change.
  ASSERT_TRUE(page.Driver().Click(kLogErrors));
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 1);
  char name[256] = {};
  log_->get_LogFile(name);
  EXPECT_EQ(std::string(name), path);
  ASSERT_TRUE(page.Driver().Click(kLogOff));
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(page.Driver().ReadBack(kLogFile)->enabled);
}

TEST_P(H264Pages, TheLogPageShowsALogAlreadyOn) {
  const std::string path = folder_.path() + "/on.log";
  // The file is set before the mode, the same order the page keeps. Logging is on before the page
  // opens, so the page has to take its buttons, name and disabled field from the filter.
  ASSERT_EQ(S_OK, log_->put_LogFile(const_cast<char*>(path.c_str())));
  ASSERT_EQ(S_OK, log_->put_LogMode(1));
  lumora::PropertyFramePage& page = Open(1);
  EXPECT_EQ(Checked(page, kLogErrors), BST_CHECKED);
  EXPECT_EQ(Shown(page, kLogFile), path);
  EXPECT_FALSE(page.Driver().ReadBack(kLogFile)->enabled);
}

// The row's name becomes the test name's suffix, as in
// BothHandlers/H264Pages.CheckBoxesWriteOnClick/Qx, so it must be unique and made of characters
// gtest accepts.
INSTANTIATE_TEST_SUITE_P(BothHandlers, H264Pages, testing::ValuesIn(kPageKinds),
                         [](const testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rphtest
