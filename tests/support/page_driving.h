// How the page tests drive a page as a user does and read back what it shows, through the
// headless property frame's dialog driver. Header-only, for any test area.
#pragma once

#include <gtest/gtest.h>

#include <property_frame.h>

#include <string>

namespace lumora::test {

// Opens the frame on `filter`, which must offer `count` pages, and activates page `index`.
inline PropertyFramePage& OpenPage(PropertyFrame& frame, IBaseFilter* filter, size_t count, size_t index) {
  EXPECT_EQ(S_OK, frame.OpenFor(filter));
  EXPECT_EQ(frame.page_count(), count);
  PropertyFramePage& page = frame.page(index);
  EXPECT_EQ(S_OK, page.Activate());
  return page;
}

// Types into a field and moves the focus on to `next`, as a user leaving the field does.
inline void TypeAndLeave(PropertyFramePage& page, int id, const std::string& text, int next) {
  DialogDriver driver = page.Driver();
  ASSERT_TRUE(driver.Type(id, text)) << id;
  ASSERT_TRUE(driver.Focus(next)) << next;
}

// The control's text, or a text that names the control the page does not have.
inline std::string ShownText(PropertyFramePage& page, int id) {
  const auto state = page.Driver().ReadBack(id);
  return state.has_value() ? state->text : "<no control " + std::to_string(id) + ">";
}

}  // namespace lumora::test
