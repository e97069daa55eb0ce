/*
 * Checks that string tables and dialog templates registered at run time answer the Win32 resource
 * calls as compiled-in resources would. The fixture registers three strings and one small dialog,
 * the latter under both a number and a name, for an instance of its own, and removes them
 * afterwards. The tests then look them up through LoadString, FindResource and CreateDialogParam,
 * including under an instance that owns nothing. A last test without the fixture covers
 * registrations that must be refused.
 */
#include <windows.h>
#include <winresrc.h>

#include <gtest/gtest.h>

#include "test_module_instance.h"

namespace {

using lumora::DialogControlKind;
using lumora::testing::NewTestInstance;

const lumora::DialogControlTemplate kOneEdit[] = {
    {100, DialogControlKind::kEdit, WS_TABSTOP, "x", {0, 0, 40, 12}}};
const lumora::DialogTemplate kSmallDialog = {"Small", WS_POPUP, {0, 0, 80, 40}, kOneEdit, 1};

class ModuleResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The word is spelled as UTF-8 bytes and split before its last letter, because a hex escape
    // swallows every hex digit after it and "e" is one. The array ends with SetUp, so later
    // lookups cannot depend on it staying alive.
    const lumora::StringTableEntry strings[] = {{1002, "Probe Settings"},
                                                {7,
                                                 "Gr\xC3\xB6\xC3\x9F"
                                                 "e"},
                                                {16, "block two"}};
    ASSERT_TRUE(lumora::RegisterStringTable(module_, strings, 3));
    ASSERT_TRUE(lumora::RegisterDialogTemplate(module_, MAKEINTRESOURCEA(101), kSmallDialog));
    ASSERT_TRUE(lumora::RegisterDialogTemplate(module_, "Settings", kSmallDialog));
  }
  void TearDown() override { lumora::UnregisterModuleResources(module_); }

  HINSTANCE module_ = NewTestInstance();
};

// The capacity counts the terminator; the expected length does not.
struct LoadCase {
  UINT id;
  int capacity;
  const char* text;
  int length;
};

// The title has 14 characters, so 15 bytes hold it exactly. With 6 bytes it is cut to "Probe" and
// a terminator, returning 5, and with 1 byte just the terminator fits, returning 0.
TEST_F(ModuleResources, LoadStringCopiesAndTruncatesAsWindows) {
  const LoadCase cases[] = {
      {1002, 64, "Probe Settings", 14},
      {1002, 15, "Probe Settings", 14},
      {1002, 6, "Probe", 5},
      {1002, 1, "", 0},
      {16, 64, "block two", 9},
  };
  for (const LoadCase& c : cases) {
    char buffer[64];
    // The filler ensures that a terminator found later was written by the call.
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(LoadStringA(module_, c.id, buffer, c.capacity), c.length)
        << c.id << "/" << c.capacity;
    EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.capacity;
  }
}

// String 1003 shares its block of sixteen with 1002, so the block exists and just the entry is
// absent. The buffer is emptied rather than left with its old content.
TEST_F(ModuleResources, MissingStringLoadsNothing) {
  char buffer[16] = "junk";
  SetLastError(0);
  EXPECT_EQ(LoadStringA(module_, 1003, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadStringA(NewTestInstance(), 1002, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(LoadStringA(module_, 1002, nullptr, 16), 0);
  EXPECT_EQ(LoadStringA(module_, 1002, buffer, 0), 0);
}

// The seven UTF-8 bytes become five UTF-16 units. With a capacity of 0 the buffer argument is
// instead the address of a pointer, which receives the stored text; the returned length bounds it,
// as such text need not end in a null.
TEST_F(ModuleResources, LoadStringWGivesWideTextOrThePointerItself) {
  WCHAR buffer[16] = {};
  EXPECT_EQ(LoadStringW(module_, 7, buffer, 16), 5);
  EXPECT_EQ(std::u16string(buffer), u"Größe");
  const WCHAR* direct = nullptr;
  EXPECT_EQ(LoadStringW(module_, 1002, reinterpret_cast<LPWSTR>(&direct), 0), 14);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(std::u16string(direct, 14), u"Probe Settings");
}

// A name of "#" and decimal digits means the numeric identifier, so "#101" must find the same
// resource as 101.
TEST_F(ModuleResources, FindResourceLooksUpByNumberOrCaseBlindName) {
  EXPECT_NE(FindResourceA(module_, MAKEINTRESOURCEA(101), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceA(module_, "#101", RT_DIALOG),
            FindResourceA(module_, MAKEINTRESOURCEA(101), RT_DIALOG));
  EXPECT_NE(FindResourceA(module_, "SETTINGS", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(102), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceA(NewTestInstance(), MAKEINTRESOURCEA(101), RT_DIALOG), nullptr);
  // Strings live in blocks of sixteen: 1002 is in block 63, 7 in block 1, 16 in block 2.
  EXPECT_NE(FindResourceA(module_, MAKEINTRESOURCEA(1002 / 16 + 1), RT_STRING), nullptr);
  EXPECT_NE(FindResourceA(module_, MAKEINTRESOURCEA(1), RT_STRING), nullptr);
  EXPECT_NE(FindResourceA(module_, MAKEINTRESOURCEA(2), RT_STRING), nullptr);
  // Block 3 would hold strings 32 to 47, and none of those is registered.
  EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(3), RT_STRING), nullptr);
}

// TearDown unregisters the same instance again, so a second call must be harmless.
TEST_F(ModuleResources, UnregisteringTakesTheModulesResourcesAway) {
  lumora::UnregisterModuleResources(module_);
  char buffer[16];
  EXPECT_EQ(LoadStringA(module_, 1002, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(101), RT_DIALOG), nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateDialogParamA(module_, MAKEINTRESOURCEA(101), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// The copied dialog still claims one control while its table is null. The final lookup shows that
// a refused template leaves no entry behind.
TEST(ModuleResourceRegistration, RefusesAMissingNameOrControlTable) {
  HINSTANCE module = NewTestInstance();
  lumora::DialogTemplate broken = kSmallDialog;
  broken.controls = nullptr;
  EXPECT_FALSE(lumora::RegisterDialogTemplate(module, MAKEINTRESOURCEA(5), broken));
  EXPECT_FALSE(lumora::RegisterDialogTemplate(module, nullptr, kSmallDialog));
  EXPECT_FALSE(lumora::RegisterStringTable(module, nullptr, 2));
  EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(5), RT_DIALOG), nullptr);
}

}  // namespace
