// GetInputResolution of LumoraResolution.so, bound by name as the H.264 handlers bind it:
// the picture size of libx264's sequence parameter sets of every profile, chroma format, bit
// depth, cropping, scaling matrices and field coding, as ffprobe reports them; and sets that
// are cut short, are no sequence parameter set, or carry a start code or an
// emulation-prevention byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumora/resolution_library.h"

namespace {

using Bytes = std::vector<BYTE>;

class Resolution : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA(LUMORA_RESOLUTION_PATH);
    if (module_ != nullptr) {
      get_ = reinterpret_cast<GetInputResolutionFunction>(GetProcAddress(module_, LUMORA_GET_INPUT_RESOLUTION));
    }
  }
  static void TearDownTestSuite() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  void SetUp() override { ASSERT_NE(get_, nullptr) << LUMORA_RESOLUTION_PATH; }

  static LONG Get(const Bytes& nal, DWORD* width, DWORD* height) {
    return get_(nal.data(), static_cast<LONG>(nal.size()), width, height);
  }

  static HMODULE module_;
  static GetInputResolutionFunction get_;
};

HMODULE Resolution::module_ = nullptr;
GetInputResolutionFunction Resolution::get_ = nullptr;

Bytes ReadSps(const std::string& name) {
  std::ifstream in(std::string(LUMORA_SPS_FIXTURES) + "/" + name + ".sps", std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Probed {
  std::string name;
  DWORD width;
  DWORD height;
  std::string profile;
};

std::vector<Probed> ProbedSizes() {
  std::ifstream in(std::string(LUMORA_SPS_FIXTURES) + "/sizes");
  std::vector<Probed> sizes;
  Probed p;
  while (in >> p.name >> p.width >> p.height >> p.profile) sizes.push_back(p);
  return sizes;
}

TEST_F(Resolution, GivesTheSizeFfprobeReportsForEverySequenceParameterSet) {
  const std::vector<Probed> sizes = ProbedSizes();
  ASSERT_GE(sizes.size(), 20u);
  for (const Probed& p : sizes) {
    SCOPED_TRACE(p.name + " (" + p.profile + ")");
    const Bytes sps = ReadSps(p.name);
    ASSERT_FALSE(sps.empty());
    DWORD width = 0, height = 0;
    EXPECT_EQ(Get(sps, &width, &height), 0);
    EXPECT_EQ(width, p.width);
    EXPECT_EQ(height, p.height);
    // The same behind a start code, as payloads with start codes carry it.
    Bytes behindStartCode = {0, 0, 0, 1};
    behindStartCode.insert(behindStartCode.end(), sps.begin(), sps.end());
    width = height = 0;
    EXPECT_EQ(Get(behindStartCode, &width, &height), 0);
    EXPECT_EQ(width, p.width);
  }
}

TEST_F(Resolution, ASetCutShortIsRefusedAndNothingIsWritten) {
  for (const char* name : {"hd1080", "high444_lossless_33x17", "interlaced_1920x1080", "cqm_jvt_444_201x99"}) {
    const Bytes sps = ReadSps(name);
    ASSERT_FALSE(sps.empty()) << name;
    // The size fields end well before the VUI; cuts inside them must be refused.
    for (size_t length = 1; length < 8; ++length) {
      DWORD width = 12345, height = 54321;
      const Bytes cut(sps.begin(), sps.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_LT(Get(cut, &width, &height), 0) << name << " cut to " << length;
      EXPECT_EQ(width, 12345u);
      EXPECT_EQ(height, 54321u);
    }
  }
}

TEST_F(Resolution, RefusesWhatIsNoSequenceParameterSet) {
  DWORD width = 0, height = 0;
  EXPECT_EQ(Get({0x68, 0xCE, 0x38, 0x80}, &width, &height), RESOLUTION_E_NOT_SPS);  // a PPS
  EXPECT_EQ(get_(nullptr, 4, &width, &height), RESOLUTION_E_ARGUMENT);
  const Bytes sps = ReadSps("qvga");
  EXPECT_EQ(get_(sps.data(), 0, &width, &height), RESOLUTION_E_ARGUMENT);
  EXPECT_EQ(get_(sps.data(), static_cast<LONG>(sps.size()), nullptr, &height), RESOLUTION_E_ARGUMENT);
  // 7.4.2.1.1 bounds: id 0, then chroma_format_idc 4.
  EXPECT_EQ(Get({0x67, 0x64, 0x00, 0x1F, 0x94}, &width, &height), RESOLUTION_E_OUT_OF_RANGE)
      << "high profile, chroma_format_idc 4";
}

// A set worked by hand: baseline, level 0, 20 x 15 macroblocks cropped by 2 units (4 rows) at
// the bottom. The two zero bytes of constraint flags and level stand before an escape 03,
// which a reader must take out whatever follows it (H.264 7.4.1).
TEST_F(Resolution, EmulationPreventionBytesAreTakenOut) {
  // Field bits: id 0, frame num 0, POC type 2, 0 refs, no gaps, width-1 19, height-1 14, frame
  // MBs only, direct 8x8, cropping 0 0 0 2, no VUI: DC 14 1F FB 40.
  const Bytes escaped = {0x67, 0x42, 0x00, 0x00, 0x03, 0xDC, 0x14, 0x1F, 0xFB, 0x40};
  DWORD width = 0, height = 0;
  ASSERT_EQ(Get(escaped, &width, &height), 0);
  EXPECT_EQ(width, 320u);
  EXPECT_EQ(height, 236u);
}

}  // namespace
