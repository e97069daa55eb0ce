// The dialog template and title string of the WZF file reader's property page, registered
// under the module instance when a page is made (as the other families' pages register theirs).
#pragma once

constexpr int kWzfReaderDialog = 101;
constexpr int kWzfReaderTitle = 1003;

void RegisterWzfReaderPageResources();
