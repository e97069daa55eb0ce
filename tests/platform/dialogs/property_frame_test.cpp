// The probe page of the probe module in the headless property frame: what the page sees of
// a user's typing, focus changes, clicks and picks, what reaches its page site, and what it
// applies, with every reference given back at the end.
#include <windows.h>
#include <commctrl.h>
#include <debugapi.h>
#include <olectl.h>
#include <property_frame.h>

#include <gtest/gtest.h>

#include "com_objects.h"
#include "probe_module.h"

namespace {

using namespace lumora::testing;
using Events = std::vector<std::string>;

// The object names the missing page first and the probe page second, so a frame that gave up at
// the first failure would show no page at all. Frames are locals of the test bodies, so they are
// gone before TearDown counts references.
class PropertyFrameWithProbePage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module_.ok()) << DIALOG_TEST_PAGES_MODULE; }
  // The frame action is process-wide state and is cleared here even for tests that never set one.
  // The count of 1 left over is the one ProbeObject starts with.
  void TearDown() override {
    lumora::SetPropertyFrameAction(nullptr);
    EXPECT_EQ(object_.references(), 1u) << "every reference the pages took is given back";
  }

  ProbeModule module_;
  ProbeObject object_{{kClsidMissingPage, kClsidProbePage}};
};

TEST_F(PropertyFrameWithProbePage, LeavesOutAPageThatCannotBeCreated) {
  lumora::platform::DebugOutputCapture capture;
  lumora::PropertyFrame frame;
  ASSERT_EQ(frame.OpenFor(object_.unknown()), S_OK);
  ASSERT_EQ(frame.page_count(), 1u);
  EXPECT_TRUE(frame.page(0).clsid() == kClsidProbePage);
  EXPECT_TRUE(capture.Contains("{3A6F2E53-8C1D-4B7A-9E25-61D0C4B8F713} cannot be created"));
  EXPECT_EQ(frame.page(0).title(), u"Probe Settings");
  // Horizontal dialog units are quarters of the base character width, 6 pixels here, so the
  // template's 210 units become 210 * 6 / 4 = 315 pixels.
  EXPECT_EQ(frame.page(0).size().cx, 210 * 6 / 4);
  EXPECT_EQ(object_.TakeEvents(), Events{"connect"});
  frame.Close();
  EXPECT_EQ(object_.TakeEvents(), Events{"disconnect"});
}

// TakeEvents empties the list, so each expectation covers just the step before it and the order of
// the steps matters.
TEST_F(PropertyFrameWithProbePage, PageSeesTheUsersActionsAndAppliesThem) {
  object_.settings["name"] = "cam-1";
  lumora::PropertyFrame frame;
  ASSERT_EQ(frame.OpenFor(object_.unknown()), S_OK);
  ASSERT_EQ(frame.page_count(), 1u);
  lumora::PropertyFramePage& page = frame.page(0);
  ASSERT_EQ(page.Activate(), S_OK);
  EXPECT_EQ(object_.TakeEvents(), (Events{"connect", "init", "activate"}));
  lumora::DialogDriver driver = page.Driver();
  char name[32] = {};
  GetDlgItemTextA(page.dialog(), kNameEdit, name, sizeof(name));
  EXPECT_STREQ(name, "cam-1") << "filled from the object at WM_INITDIALOG";

  ASSERT_TRUE(driver.Type(kNameEdit, "cam-7"));
  // Typing gives EN_SETFOCUS (0x100), EN_UPDATE (0x400) and EN_CHANGE (0x300). None of them marks
  // the page dirty; that waits for the edit to lose the focus.
  EXPECT_EQ(object_.TakeEvents(),
            (Events{"command 1001 0x100", "command 1001 0x400", "command 1001 0x300"}));
  EXPECT_EQ(page.dirty_count(), 0);

  ASSERT_TRUE(driver.Focus(kPortEdit));
  // The old control hears EN_KILLFOCUS (0x200) before the new one hears EN_SETFOCUS.
  EXPECT_EQ(object_.TakeEvents(), (Events{"command 1001 0x200", "command 1003 0x100"}));
  EXPECT_EQ(object_.settings["name"], "cam-7") << "written when the edit lost the focus";
  EXPECT_EQ(page.dirty_count(), 1) << "SetDirty reached the page site";

  ASSERT_TRUE(driver.Click(kStretchCheck));
  // Clicking the check box first takes the focus from the port edit, which makes the page write
  // the port, and then sends BN_CLICKED (0).
  EXPECT_EQ(object_.TakeEvents(), (Events{"command 1003 0x200", "command 1004 0x0"}));
  EXPECT_EQ(object_.settings["port"], "554");

  ASSERT_TRUE(driver.Click(kModeRadio2));
  // A lone BN_CLICKED is expected: buttons without BS_NOTIFY send no focus notifications.
  EXPECT_EQ(object_.TakeEvents(), (Events{"command 1007 0x0"}));
  EXPECT_EQ(IsDlgButtonChecked(page.dialog(), kModeRadio0), 0u);

  ASSERT_TRUE(driver.Pick(kSizeCombo, 2));
  // CBN_SETFOCUS (3) comes first, then CBN_SELCHANGE (1).
  EXPECT_EQ(object_.TakeEvents(), (Events{"command 1008 0x3", "command 1008 0x1"}));

  ASSERT_TRUE(driver.Slide(kLevelSlider, 7));
  // The combo box reports CBN_KILLFOCUS (4). The slide to 7 then arrives as SB_THUMBTRACK (5) and
  // SB_THUMBPOSITION (4), both carrying the position, and ends with TB_ENDTRACK (8), which carries
  // 0.
  EXPECT_EQ(object_.TakeEvents(),
            (Events{"command 1008 0x4", "hscroll 5 7", "hscroll 4 7", "hscroll 8 0"}));
  EXPECT_EQ(page.dirty_count(), 6);
  EXPECT_EQ(page.page()->IsPageDirty(), S_OK);

  ASSERT_EQ(page.Apply(), S_OK);
  // The name and port are absent from the apply line because they were written on focus loss. The
  // mode is the zero-based index in the radio group, so kModeRadio2 gives 2.
  EXPECT_EQ(object_.TakeEvents(), (Events{"apply stretch=1 mode=2 size=2 level=7"}));
  EXPECT_EQ(page.page()->IsPageDirty(), S_FALSE);
  ASSERT_EQ(page.Deactivate(), S_OK);
  EXPECT_EQ(object_.TakeEvents(), (Events{"deactivate", "destroy"}));
  frame.Close();
  EXPECT_EQ(object_.TakeEvents(), Events{"disconnect"});
}

// Nothing but Apply moves the focus here. The EN_KILLFOCUS it causes must come before the apply
// event, or text still being typed would not reach the object. The apply line also shows the
// values of untouched controls: size 1 and level 3.
TEST_F(PropertyFrameWithProbePage, ApplyTakesTheFocusSoTheLastEditIsWritten) {
  lumora::PropertyFrame frame;
  ASSERT_EQ(frame.OpenFor(object_.unknown()), S_OK);
  lumora::PropertyFramePage& page = frame.page(0);
  ASSERT_EQ(page.Activate(), S_OK);
  ASSERT_TRUE(page.Driver().Type(kPasswordEdit, "hunter2"));
  object_.TakeEvents();
  ASSERT_EQ(page.Apply(), S_OK);
  EXPECT_EQ(object_.TakeEvents(),
            (Events{"command 1002 0x200", "apply stretch=0 mode=0 size=1 level=3"}));
  EXPECT_EQ(object_.settings["password"], "hunter2") << "the page itself reads its password edit";
  page.Deactivate();
}

// The dump shows one asterisk per typed character, seven here, while the combo box keeps its
// readable text. The typed word must stay out of the debug output as well as the dump.
TEST_F(PropertyFrameWithProbePage, DumpHidesThePassword) {
  lumora::platform::DebugOutputCapture capture;
  lumora::PropertyFrame frame;
  ASSERT_EQ(frame.OpenFor(object_.unknown()), S_OK);
  lumora::PropertyFramePage& page = frame.page(0);
  ASSERT_EQ(page.Activate(), S_OK);
  page.Driver().Type(kPasswordEdit, "hunter2");
  std::string dump = page.Driver().Dump();
  EXPECT_NE(dump.find("1002 edit \"*******\" password focused"), std::string::npos) << dump;
  EXPECT_NE(dump.find("1008 combo box \"VGA (640 x 480)\" selection=1"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("hunter2"), std::string::npos);
  EXPECT_EQ(dump.find("opensesame"), std::string::npos);
  EXPECT_FALSE(capture.Contains("hunter2"));
  page.Deactivate();
}

// ShowEach with no action activates and deactivates the page. No apply event appears because the
// page was never dirty, and no disconnect either, since the frame is still open when the events
// are read.
TEST_F(PropertyFrameWithProbePage, UnchangedPageAppliesNothing) {
  lumora::PropertyFrame frame;
  ASSERT_EQ(frame.OpenFor(object_.unknown()), S_OK);
  ASSERT_EQ(frame.ShowEach(nullptr), S_OK);
  EXPECT_EQ(object_.TakeEvents(), (Events{"connect", "init", "activate", "deactivate", "destroy"}));
  EXPECT_EQ(frame.page(0).dirty_count(), 0);
}

// The single call runs the page's whole life, from connect to disconnect, with the action called
// once per page shown; the page that cannot be created does not count. The combo entry is picked
// by its text and turns out as size=0. Its CBN_KILLFOCUS (0x4) comes just before the apply line,
// as applying takes the focus away.
TEST_F(PropertyFrameWithProbePage, OleCreatePropertyFrameShowsAppliesAndCloses) {
  lumora::platform::DebugOutputCapture capture;
  int shown = 0;
  lumora::SetPropertyFrameAction([&shown](lumora::PropertyFramePage& page) {
    ++shown;
    page.Driver().Click(kStretchCheck);
    page.Driver().Pick(kSizeCombo, std::string_view("QVGA (320 x 240)"));
  });
  IUnknown* objects[] = {object_.unknown()};
  CLSID pages[] = {kClsidProbePage, kClsidMissingPage};
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Probe", 1, objects, 2, pages, 0, 0, nullptr),
            S_OK);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(object_.TakeEvents(),
            (Events{"connect", "init", "activate", "command 1004 0x0", "command 1008 0x3",
                    "command 1008 0x1", "command 1008 0x4", "apply stretch=1 mode=0 size=0 level=3",
                    "deactivate", "destroy", "disconnect"}));
  EXPECT_TRUE(capture.Contains("cannot be created"));
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Probe", 1, nullptr, 0, nullptr, 0, 0, nullptr),
            E_POINTER);
}

}  // namespace
