/*
 * Checks the module's class factory table against values written out by hand: its size, the names
 * and class ids at chosen positions, and the registration data that filters carry. Wide strings
 * and GUIDs are first turned into std::string, so that they compare by content and a failure
 * prints readable text.
 */
#include "module/class_table.h"

#include <gtest/gtest.h>

#include <string>

#include "lumora/class_ids.h"
#include "lumora/media_types.h"

namespace {

// Keeps the low byte of each character, which is enough for ASCII names; text must not be null.
std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text);
  return out;
}

// A GUID in braces takes 38 characters and a null, so 40 are enough.
std::string GuidText(const GUID& guid) {
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return Narrow(text);
}

}  // namespace

// The samples include both ends, 0 and 70, and points between, so an entry that moves across one
// of them shows up even if the count stays 71.
TEST(ClassTable, HoldsTheSeventyOneEntriesInOrder) {
  ASSERT_EQ(g_cTemplates, 71);
  struct Case {
    int index;
    const char* name;
    const char* clsid;
    bool filter;
  } cases[] = {
      {0, "H264 RTP RPH QX", "{8F49A350-3E4E-489D-8072-8C9D74270738}", true},
      {11, "JPEG Decoder QXKO", "{8FE36E61-15BE-450E-BB00-549002F26773}", true},
      {12, "JPEG Decoder Property Page", "{5D6BFC14-A7C5-4FCA-9E09-32459C591FB9}", false},
      {17, "JPEG HTTP Sender Property Page", "{C07B722B-49E7-4237-880F-18607A953B23}", false},
      {40, "RawDataReceiver", "{A5823DBB-35B4-403B-8993-F8B416A44231}", true},
      {64, "JpegInAdapter", "{0CBA0757-E887-4554-93C8-0EE893963032}", true},
      {70, "G726 RTP RPH Stream Property Page Log", "{E9D9206B-2A52-4360-9F6F-19D2B931BBD9}", false},
  };
  for (const Case& c : cases) {
    const CFactoryTemplate& entry = g_Templates[c.index];
    EXPECT_EQ(Narrow(entry.m_Name), c.name) << c.index;
    EXPECT_EQ(GuidText(*entry.m_ClsID), c.clsid) << c.index;
    // Filters have setup data; for property pages the pointer must be null.
    EXPECT_EQ(entry.m_pAMovieSetup_Filter != nullptr, c.filter) << c.index;
    EXPECT_EQ(entry.m_lpfnInit, nullptr) << c.index;
  }
}

TEST(ClassTable, FiltersCarryTheirRegistrationData) {
  int filters = 0, normalMerit = 0, highMerit = 0;
  for (int i = 0; i < g_cTemplates; ++i) {
    const AMOVIESETUP_FILTER* setup = g_Templates[i].m_pAMovieSetup_Filter;
    if (!setup) continue;
    ++filters;
    // The setup data repeats the class id and name, and both copies must agree with the table
    // entry.
    EXPECT_EQ(*setup->clsID, *g_Templates[i].m_ClsID) << i;
    EXPECT_EQ(Narrow(setup->strName), Narrow(g_Templates[i].m_Name)) << i;
    if (setup->dwMerit == 0x200000) ++normalMerit;
    if (setup->dwMerit == 0x600000) {
      ++highMerit;
      EXPECT_EQ(setup->nPins, 0u) << i;  // the high-merit filters register no pins
    }
  }
  // 25 and 4 add up to 29, so no filter has a third merit value.
  EXPECT_EQ(filters, 29);
  EXPECT_EQ(normalMerit, 25);
  EXPECT_EQ(highMerit, 4);

  const AMOVIESETUP_FILTER* h264 = g_Templates[0].m_pAMovieSetup_Filter;
  // Fatal on a mismatch, because pin 1 is read next.
  ASSERT_EQ(h264->nPins, 2u);
  EXPECT_EQ(Narrow(h264->lpPin[1].strName), "Output");
  EXPECT_TRUE(h264->lpPin[1].bOutput);
  EXPECT_EQ(Narrow(h264->lpPin[1].strConnectsToPin), "Input");
  EXPECT_EQ(*h264->lpPin[1].lpMediaType[0].clsMinorType, MEDIASUBTYPE_H264Video);
  const AMOVIESETUP_FILTER* rtpReceiver = g_Templates[24].m_pAMovieSetup_Filter;
  ASSERT_EQ(rtpReceiver->nPins, 1u);
  EXPECT_EQ(Narrow(rtpReceiver->lpPin[0].strName), "Output0");
  EXPECT_EQ(rtpReceiver->lpPin[0].strConnectsToPin, nullptr);
}
