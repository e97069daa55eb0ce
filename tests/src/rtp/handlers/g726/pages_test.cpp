// The G.726 handlers' pages in the headless property frame, created from the registered module
// as a host creates them: the settings page writes payload type, reorder, marks and bit rate as
// their fields lose the focus and payload-only on click, the packet interval and the switch on
// Apply (an interval that is no number shows the handler's again); the log page is shared.
#include <gtest/gtest.h>

#include <property_frame.h>
#include <winreg.h>

#include <memory>

#include "lumora/class_ids.h"
#include "lumora/g726_rtp_rph.h"
#include "module/class_factories.h"
#include "handler_pages_test.h"

namespace rphtest {
namespace {

// These numbers address the pages' controls through the driver, so they must equal the ids the
// pages give their controls.
constexpr int kPayloadOnly = 1025, kPayloadType = 1026, kReorder = 1027, kUpper = 1028, kLower = 1029,
              kBitRate = 1030, kInterval = 1032, kOptionA = 1033, kLogFile = 1005, kLogOff = 1022, kLogErrors = 1023;

// One row pairs a factory function with the two interfaces its handler offers, so the same tests
// run on the filter and on the stream variant.
struct PageKind {
  const char* name;
  CUnknown* (CALLBACK* create)(LPUNKNOWN, HRESULT*);
  const IID* settings;
  const IID* log;
};

const PageKind kPageKinds[] = {
    {"Filter", CreateG726RtpRphFilter, &IID_IG726RTPRPH, &IID_IG726RTPRPHLog},
    {"Stream", CreateG726RtpRphStream, &IID_IG726RtpRphStream, &IID_IG726RtpRphStreamLog},
};

// Both handlers are reached through the common base IG726RphSettings, which lets one test body
// serve both parameters.
class G726Pages : public HandlerPagesTest<IG726RphSettings, testing::TestWithParam<PageKind>> {
 protected:
  void SetUp() override {
    MakeHandler(GetParam().create,
                {CLSID_G726RtpRphPropertyPage, CLSID_G726RtpRphPropertyPageLog, CLSID_G726RtpRphStreamPropertyPage,
                 CLSID_G726RtpRphStreamPropertyPageLog},
                *GetParam().settings, *GetParam().log);
  }
  // The -1 remains if the getter writes nothing, and none of the expected values is -1.
  LONG Read(HRESULT (STDMETHODCALLTYPE IG726RphSettings::*get)(LONG*)) {
    LONG value = -1;
    (settings_->*get)(&value);
    return value;
  }
};

// The values are put before the page opens, so the page can have them only from the handler. The
// other fields show a fresh handler's own: type 97, no reorder, marks 10 and 5.
TEST_P(G726Pages, TheSettingsPageShowsTheFiltersValues) {
  ASSERT_EQ(S_OK, settings_->put_BitRate(24));
  ASSERT_EQ(S_OK, settings_->put_PacketInterval(40));
  ASSERT_EQ(S_OK, settings_->put_AudioOptionA(0));
  lumora::PropertyFramePage& page = Open(0);
  EXPECT_EQ(Shown(page, kPayloadType), "97");
  EXPECT_EQ(Shown(page, kReorder), "0");
  EXPECT_EQ(Shown(page, kUpper), "10");
  EXPECT_EQ(Shown(page, kLower), "5");
  EXPECT_EQ(Shown(page, kBitRate), "24");
  EXPECT_EQ(Shown(page, kInterval), "40");
  EXPECT_EQ(page.Driver().ReadBack(kPayloadOnly)->checked, BST_CHECKED);
  EXPECT_EQ(page.Driver().ReadBack(kOptionA)->checked, BST_UNCHECKED);
}

TEST_P(G726Pages, FieldsAreWrittenAsTheyLoseTheFocusAndRefusedValuesStayTheFiltersOwn) {
  struct FieldCase {
    int id;
    const char* typed;
    HRESULT (STDMETHODCALLTYPE IG726RphSettings::*get)(LONG*);
    LONG kept;
  };
  // Two rows are refused: a bit rate of 20 leaves 32, and an upper mark of 600 leaves 10. The
  // field goes on showing what was typed, so page and handler differ until the value is corrected.
  const FieldCase cases[] = {
      {kBitRate, "40", &IG726RphSettings::get_BitRate, 40},  {kBitRate, "20", &IG726RphSettings::get_BitRate, 32},
      {kReorder, "1", &IG726RphSettings::get_Reorder, 1},    {kUpper, "600", &IG726RphSettings::get_QueueUpperLimit, 10},
      {kLower, "9", &IG726RphSettings::get_QueueLowerLimit, 9}, {kPayloadType, "127", &IG726RphSettings::get_PayloadType, 127},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " typed " + c.typed);
    // Each row needs a fresh handler, or the 40 kept by the first row would stand where the second
    // expects 32. The calls stay paired with the framework's own SetUp before the body and
    // TearDown after it.
    TearDown();
    SetUp();
    lumora::PropertyFramePage& page = Open(0);
    ASSERT_TRUE(page.Driver().Type(c.id, c.typed));
    // The write happens when the focus leaves, so the focus must go to another field; the payload
    // type row therefore moves to the reorder field.
    ASSERT_TRUE(page.Driver().Focus(c.id == kPayloadType ? kReorder : kPayloadType));
    EXPECT_EQ(Shown(page, c.id), c.typed);
    EXPECT_EQ(Read(c.get), c.kept);
  }
}

TEST_P(G726Pages, TheIntervalAndTheSwitchAreWrittenOnApply) {
  lumora::PropertyFramePage& page = Open(0);
  ASSERT_TRUE(page.Driver().Type(kInterval, "30"));
  ASSERT_TRUE(page.Driver().Click(kOptionA));
  EXPECT_EQ(Read(&IG726RphSettings::get_PacketInterval), 20) << "not before Apply";
  EXPECT_EQ(Read(&IG726RphSettings::get_AudioOptionA), 1);
  ASSERT_EQ(S_OK, page.Apply());
  EXPECT_EQ(Read(&IG726RphSettings::get_PacketInterval), 30);
  EXPECT_EQ(Read(&IG726RphSettings::get_AudioOptionA), 0);

  // Apply still reports S_OK for text that is no number. The handler keeps the 30 of the Apply
  // before, and the field is filled from it again.
  ASSERT_TRUE(page.Driver().Type(kInterval, "soon"));
  ASSERT_EQ(S_OK, page.Apply());
  EXPECT_EQ(Read(&IG726RphSettings::get_PacketInterval), 30);
  EXPECT_EQ(Shown(page, kInterval), "30") << "the handler's value again";
}

TEST_P(G726Pages, TheLogPageOpensTheFileFirst) {
  lumora::PropertyFramePage& page = Open(1);
  // Without a file name the click is taken back: the mode stays 0 and the Off button is the
  // checked one.
  ASSERT_TRUE(page.Driver().Click(kLogErrors));
  LONG mode = -1;
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(page.Driver().ReadBack(kLogOff)->checked, BST_CHECKED);
  const std::string path = folder_.path() + "/g726.log";
  ASSERT_TRUE(page.Driver().Type(kLogFile, path));
  ASSERT_TRUE(page.Driver().Click(kLogErrors));
  log_->get_LogMode(&mode);
  EXPECT_EQ(mode, 1);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(BothHandlers, G726Pages, testing::ValuesIn(kPageKinds),
                         [](const testing::TestParamInfo<PageKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rphtest
