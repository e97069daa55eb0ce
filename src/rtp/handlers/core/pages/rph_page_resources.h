// The dialog templates and title strings of the payload handlers' pages: every settings page
// uses dialog 101 with title string 306, every log page dialog 103 with title string 307. The
// numbers are shared with other filters' pages, so each page registers its own template under
// the module instance when it is made and again when it is shown.
#pragma once

#include <windows.h>

constexpr int kRphSettingsDialog = 101;
constexpr int kRphSettingsTitle = 306;
constexpr int kRphLogDialog = 103;
constexpr int kRphLogTitle = 307;

// Controls of the settings page.
constexpr int kRphPayloadOnlyCheck = 1025;
constexpr int kRphPayloadTypeEdit = 1026;
constexpr int kRphReorderTimeEdit = 1027;
constexpr int kRphUpperMarkEdit = 1028;
constexpr int kRphLowerMarkEdit = 1029;
constexpr int kRphStartCodeCheck = 1030;  // H.264 pages only
constexpr int kG726BitRateEdit = 1030;    // G.726 pages
constexpr int kG726IntervalEdit = 1032;
constexpr int kG726OptionACheck = 1033;
// Controls of the log page.
constexpr int kRphLogFileEdit = 1005;
constexpr int kRphLogOffRadio = 1022;
constexpr int kRphLogErrorsRadio = 1023;
constexpr int kRphLogAllRadio = 1024;

// `startCodeInput`: the H.264 pages' extra check box. `title` is the tab's text.
void RegisterRphSettingsPageResources(HINSTANCE module, bool startCodeInput, LPCSTR title);
// The G.726 settings page: the same first five controls, the bit rate, the packet interval and
// the first of the host's switches.
void RegisterG726SettingsPageResources(HINSTANCE module, LPCSTR title);
void RegisterRphLogPageResources(HINSTANCE module, LPCSTR title, int titleId = kRphLogTitle);
