// The packetiser's two pages from the registered module in the headless property frame: the
// settings page writes a field when it loses the focus and shows what the filter kept; the log
// page turns logging on only with a file it could open.
#include <gtest/gtest.h>

#include <property_frame.h>

#include <filesystem>
#include <memory>
#include <string>

#include "lumora/class_ids.h"
#include "lumora/g726_rtp_sph.h"
#include "registered_module.h"
#include "rtp/packetiser/g726_rtp_sph.h"
#include "rtp_graph.h"

namespace {

constexpr int kPayloadType = 1026, kPacketSize = 1028;
constexpr int kLogOff = 1022, kLogErrors = 1023, kLogAll = 1024, kLogName = 1005;

class PacketiserPages : public rtp_test::RtpGraphTest {
 protected:
  void SetUp() override {
    RtpGraphTest::SetUp();
    module_ = std::make_unique<lumora::test::RegisteredModule>(
        std::initializer_list<CLSID>{CLSID_G726RtpSphPropertyPage, CLSID_G726RtpSphPropertyPageLog});
    ASSERT_TRUE(module_->ok()) << LUMORA_MODULE_PATH;
    HRESULT hr = E_FAIL;
    packetiser_ = static_cast<CG726RTPSPH*>(CG726RTPSPH::CreateInstance(nullptr, &hr));
    Add(packetiser_, u"Packetiser");
    ASSERT_EQ(S_OK, frame_.OpenFor(static_cast<IBaseFilter*>(packetiser_)));
    ASSERT_EQ(frame_.page_count(), 2u);
  }
  void TearDown() override {
    frame_.Close();
    RtpGraphTest::TearDown();
    module_.reset();
  }
  lumora::PropertyFramePage& Page(size_t index) {
    EXPECT_EQ(S_OK, frame_.page(index).Activate());
    return frame_.page(index);
  }
  static std::string Shown(lumora::PropertyFramePage& page, int id) { return page.Driver().ReadBack(id)->text; }
  static void TypeAndLeave(lumora::PropertyFramePage& page, int id, const std::string& text, int next) {
    ASSERT_TRUE(page.Driver().Type(id, text));
    ASSERT_TRUE(page.Driver().Focus(next));
  }

  std::unique_ptr<lumora::test::RegisteredModule> module_;
  CG726RTPSPH* packetiser_ = nullptr;
  lumora::PropertyFrame frame_;
};

TEST_F(PacketiserPages, SettingsPageWritesOnLeavingAndShowsWhatTheFilterKept) {
  lumora::PropertyFramePage& page = Page(0);
  EXPECT_EQ(Shown(page, kPayloadType), "127");
  EXPECT_EQ(Shown(page, kPacketSize), "200");
  const int dirtyBefore = page.dirty_count();

  TypeAndLeave(page, kPayloadType, "100", kPacketSize);
  LONG payloadType = 0;
  packetiser_->get_PayloadType(&payloadType);
  EXPECT_EQ(payloadType, 100);
  EXPECT_EQ(Shown(page, kPayloadType), "100");
  EXPECT_GT(page.dirty_count(), dirtyBefore);

  TypeAndLeave(page, kPayloadType, "95", kPacketSize);
  EXPECT_EQ(Shown(page, kPayloadType), "100") << "refused: the kept value shows again";
  TypeAndLeave(page, kPacketSize, "64001", kPayloadType);
  EXPECT_EQ(Shown(page, kPacketSize), "200");
  TypeAndLeave(page, kPacketSize, "0", kPayloadType);
  ULONG size = 99;
  packetiser_->get_PacketSize(&size);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(Shown(page, kPacketSize), "0");
  EXPECT_EQ(S_OK, page.Apply());
}

TEST_F(PacketiserPages, LogPageTurnsLoggingOnOnlyWithAFileItCouldOpen) {
  lumora::PropertyFramePage& page = Page(1);
  EXPECT_EQ(page.Driver().ReadBack(kLogOff)->checked, BST_CHECKED);
  EXPECT_TRUE(page.Driver().ReadBack(kLogName)->enabled);

  ASSERT_TRUE(page.Driver().Click(kLogAll));
  LONG mode = -1;
  packetiser_->get_LogMode(&mode);
  EXPECT_EQ(mode, 0) << "no name: logging stays off";
  EXPECT_EQ(page.Driver().ReadBack(kLogOff)->checked, BST_CHECKED);
  EXPECT_EQ(page.Driver().ReadBack(kLogAll)->checked, BST_UNCHECKED);

  const std::string path = folder_.Child("sph-page.log");
  ASSERT_TRUE(page.Driver().Type(kLogName, path));
  ASSERT_TRUE(page.Driver().Click(kLogErrors));
  packetiser_->get_LogMode(&mode);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(page.Driver().ReadBack(kLogName)->enabled) << "the name is fixed while logging is on";
  ASSERT_TRUE(page.Driver().Click(kLogAll));
  packetiser_->get_LogMode(&mode);
  EXPECT_EQ(mode, 2);

  ASSERT_TRUE(page.Driver().Click(kLogOff));
  packetiser_->get_LogMode(&mode);
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(page.Driver().ReadBack(kLogName)->enabled);
  EXPECT_EQ(S_OK, page.Apply());
  EXPECT_EQ(S_OK, page.Deactivate());
  EXPECT_EQ(S_OK, page.Activate());
  EXPECT_EQ(Shown(page, kLogName), path);
}

}  // namespace
