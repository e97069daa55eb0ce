/*
 * Runs ChooseFilterName against a table of names already in use, then against its two limits: name
 * length and running out of numbers. The chooser learns what is taken only through a predicate, so
 * each row's set can stand in for a graph.
 */
#include "graph/filter_naming.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using lumora::dshow::ChooseFilterName;

struct NamingCase {
  const char* label;
  std::u16string wanted;
  std::set<std::u16string> taken;
  std::u16string expected;
  // Tells whether a clash changed the wanted name. An unnamed filter gets "0001" with renamed
  // false, because there was no wanted name to lose.
  bool renamed;
};

class FilterNamingTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(FilterNamingTest, ChoosesWindowsName) {
  const NamingCase& c = GetParam();
  const auto chosen = ChooseFilterName(c.wanted, [&c](const std::u16string& n) { return c.taken.count(n) > 0; });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(c.expected, chosen->name);
  EXPECT_EQ(c.renamed, chosen->renamed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterNamingTest,
    ::testing::Values(NamingCase{"free", u"Source", {}, u"Source", false},
                      NamingCase{"taken once", u"Source", {u"Source"}, u"Source 0001", true},
                      NamingCase{"taken twice", u"Source", {u"Source", u"Source 0001"}, u"Source 0002", true},
                      NamingCase{"gap is reused", u"Source", {u"Source", u"Source 0002"}, u"Source 0001", true},
                      NamingCase{"unnamed", u"", {}, u"0001", false},
                      NamingCase{"second unnamed", u"", {u"0001"}, u"0002", false}),
    [](const ::testing::TestParamInfo<NamingCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "taken once" becomes
      // "taken_once". Labels must stay unique after this change.
      std::string name = info.param.label;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST(FilterNamingLimits, LongNameIsCutToFitFilterInfo) {
  const std::u16string longName(300, u'x');
  const auto free = ChooseFilterName(longName, [](const std::u16string&) { return false; });
  ASSERT_TRUE(free.has_value());
  // FILTER_INFO::achName has 128 elements, which leaves 127 characters and the terminator.
  EXPECT_EQ(127u, free->name.size());

  const auto numbered = ChooseFilterName(longName, [&free](const std::u16string& n) { return n == free->name; });
  ASSERT_TRUE(numbered.has_value());
  EXPECT_EQ(127u, numbered->name.size());
  // The suffix takes 5 characters, so 127 - 5 = 122 characters of the long name remain and the
  // suffix starts at index 122.
  EXPECT_EQ(u" 0001", numbered->name.substr(122));
}

TEST(FilterNamingLimits, AllNumbersTakenFails) {
  EXPECT_FALSE(ChooseFilterName(u"Busy", [](const std::u16string&) { return true; }).has_value());
}

}  // namespace
