// The reader's property page from the registered module in the headless property frame,
// driven as a user: the controls filled on opening, edits applied when they lose the focus
// (a refused speed keeps its text), the direction and read-mode buttons, and the buttons
// that call the reader at once.
#include <gtest/gtest.h>

#include <property_frame.h>

#include "lumora/class_ids.h"
#include "registered_module.h"
#include "wzf_reader_fixture.h"

namespace wzftest {
namespace {

// Drives the page's controls by number and reads the effect back from the same reader_ the frame
// was opened for, so a setting that changes in the dialog without reaching the reader fails the
// case. SetUp registers the module before a page is asked for, and Open then attaches and
// activates the single page. Control reads the dialog's side, while Speed and Direction read the
// reader's. The numbers must match the ids of the page's dialog controls.
constexpr int kFile = 1000, kSpeed = 1001, kRangeStart = 1002, kRangeEnd = 1003, kJumpTime = 1005;
constexpr int kPlay = 11003, kJump = 11004, kStop = 11005, kPause = 11008, kStepForward = 11009,
              kExecuteStep = 11011, kFlush = 11012, kClose = 11013;
constexpr int kDirection0 = 11036, kDirection1 = 11039, kDirection2 = 11040, kMode0 = 11041, kMode1 = 11042;

class ReaderPage : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    module_ = std::make_unique<lumora::test::RegisteredModule>(std::initializer_list<CLSID>{CLSID_WzfFileReaderPropertyPage});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
  }
  void TearDown() override {
    // The page comes from module_ and works on reader_, so the frame closes while both still
    // exist, and the module goes last.
    frame_.Close();
    ReaderTest::TearDown();
    module_.reset();
  }
  lumora::PropertyFramePage& Open() {
    // These are EXPECT checks because ASSERT needs a function returning void; after a failure here
    // the case still runs on.
    EXPECT_EQ(S_OK, frame_.OpenFor(static_cast<IBaseFilter*>(reader_)));
    EXPECT_EQ(frame_.page_count(), 1u);
    EXPECT_EQ(S_OK, frame_.page(0).Activate());
    return frame_.page(0);
  }
  // Returns a copy of the state at this moment, so a case calls it again after each action instead
  // of keeping the result.
  static lumora::ControlState Control(lumora::PropertyFramePage& page, int id) { return *page.Driver().ReadBack(id); }
  double Speed() {
    double speed = 0;
    reader_->get_PlaySpeed(&speed);
    return speed;
  }
  LONG Direction() {
    LONG direction = 0;
    reader_->get_PlayDirection(&direction);
    return direction;
  }

  std::unique_ptr<lumora::test::RegisteredModule> module_;
  // Declared after module_ and so destroyed before it, which keeps the closing order even if
  // TearDown did not run to its end.
  lumora::PropertyFrame frame_;
};

TEST_F(ReaderPage, OpensWithTheReadersSettings) {
  WriteRecording(NoonRecording(30));
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path_.c_str()), 1));
  ASSERT_EQ(S_OK, reader_->put_PlaySpeed(4.0));
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(2));
  ASSERT_EQ(S_OK, reader_->put_ReadMode(1));
  lumora::PropertyFramePage& page = Open();
  EXPECT_EQ(page.title(), u"WZF File Reader");
  EXPECT_EQ(Control(page, kFile).text, path_);
  EXPECT_EQ(Control(page, kSpeed).text, "4.0");
  EXPECT_EQ(Control(page, kRangeStart).text, "2024/01/01 12:00:00:033");
  EXPECT_EQ(Control(page, kRangeEnd).text, "2024/01/01 12:00:04:000");
  // No jump was asked for, and the field shows the range start.
  EXPECT_EQ(Control(page, kJumpTime).text, "2024/01/01 12:00:00:033");
  EXPECT_EQ(Control(page, kDirection2).checked, BST_CHECKED);
  EXPECT_EQ(Control(page, kDirection1).checked, BST_UNCHECKED);
  EXPECT_EQ(Control(page, kMode1).checked, BST_CHECKED);
  EXPECT_EQ(Control(page, kMode0).checked, BST_UNCHECKED);
}

// Edits act when left, not while typed; a speed the reader refuses keeps its text.
TEST_F(ReaderPage, EditsApplyWhenTheyLoseTheFocus) {
  WriteRecording(NoonRecording(30));
  lumora::PropertyFramePage& page = Open();
  lumora::DialogDriver driver = page.Driver();
  ASSERT_TRUE(driver.Type(kSpeed, "2.5"));
  // 1.0 is the speed before any edit; the typed 2.5 reaches the reader only when the focus moves
  // to another control.
  EXPECT_EQ(Speed(), 1.0) << "still typing";
  ASSERT_TRUE(driver.Focus(kRangeEnd));
  EXPECT_EQ(Speed(), 2.5);
  EXPECT_GT(page.dirty_count(), 0);
  ASSERT_TRUE(driver.Type(kSpeed, "0.5"));
  ASSERT_TRUE(driver.Focus(kRangeEnd));
  // Both sides are checked after the refusal: the reader stays at 2.5 while the field still shows
  // 0.5, so the page does not write the old value over the user's text.
  EXPECT_EQ(Speed(), 2.5);
  EXPECT_EQ(Control(page, kSpeed).text, "0.5");

  // Leaving the file field opens the recording. The range edits below come after it because they
  // are times within that recording.
  ASSERT_TRUE(driver.Type(kFile, path_));
  ASSERT_TRUE(driver.Focus(kSpeed));
  EXPECT_EQ(State(), kWzfPaused) << "opened and waiting at the range start";
  ASSERT_TRUE(driver.Type(kRangeEnd, "2024/01/01 12:00:02:500"));
  ASSERT_TRUE(driver.Focus(kSpeed));
  // The kept bound can differ from the typed one: 02:500 reads back as 02:533, whereas the start
  // typed below as 01:500 comes back unchanged.
  EXPECT_EQ(Text(&IWZfFileReader::get_RangeEnd), "2024/01/01 12:00:02:533");
  ASSERT_TRUE(driver.Type(kRangeStart, "2024/01/01 12:00:01:500"));
  ASSERT_TRUE(driver.Focus(kSpeed));
  EXPECT_EQ(Text(&IWZfFileReader::get_RangeStart), "2024/01/01 12:00:01:500");
  EXPECT_EQ(S_OK, page.Apply());
}

TEST_F(ReaderPage, ButtonsCallTheReaderAtOnce) {
  WriteRecording(NoonRecording(30));
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path_.c_str()), 0));
  lumora::PropertyFramePage& page = Open();
  lumora::DialogDriver driver = page.Driver();
  // Direction 2 goes first so that the click on button 0 must bring about a change, from 2 to 1.
  ASSERT_TRUE(driver.Click(kDirection2));
  EXPECT_EQ(Direction(), 2);
  ASSERT_TRUE(driver.Click(kDirection0));
  EXPECT_EQ(Direction(), 1) << "direction 0 is forward";
  // The reader now reports 1, yet button 0 stays the checked one.
  EXPECT_EQ(Control(page, kDirection0).checked, BST_CHECKED);
  ASSERT_TRUE(driver.Click(kMode1));
  LONG mode = 0;
  reader_->get_ReadMode(&mode);
  EXPECT_EQ(mode, 1);

  ASSERT_TRUE(driver.Click(kPlay));
  EXPECT_EQ(State(), kWzfPlaying);
  ASSERT_TRUE(driver.Click(kPause));
  EXPECT_EQ(State(), kWzfPaused);
  ASSERT_TRUE(driver.Click(kStop));
  EXPECT_EQ(State(), kWzfStopped);
  // 04:000 is the range end of a 30-group recording, so the jump takes the stopped reader to
  // paused at its end, and one step from there still queues a group.
  ASSERT_TRUE(driver.Type(kJumpTime, "2024/01/01 12:00:04:000"));
  ASSERT_TRUE(driver.Click(kJump));
  EXPECT_EQ(State(), kWzfPaused);
  EXPECT_TRUE(reader_->ReadingThread()->IsAtRangeEnd());
  ASSERT_TRUE(driver.Click(kStepForward));
  ASSERT_TRUE(driver.Click(kExecuteStep));
  EXPECT_EQ(Queued(), 1) << "the last group, stepped";
  EXPECT_EQ(Notices(), std::vector<WPARAM>{kWzfNoticeRangeEndReached});
  ASSERT_TRUE(driver.Click(kFlush));
  EXPECT_EQ(Queued(), 0);
  ASSERT_TRUE(driver.Click(kClose));
  EXPECT_EQ(State(), kWzfClosed);
  EXPECT_GT(page.dirty_count(), 0);
}

}  // namespace
}  // namespace wzftest
