// `lumora-host pages INDEX [actions]`: shows the property pages of the filter at class-table
// entry INDEX in the headless property frame, prints every control and its value, and can type
// into a field, click or pick on each page before it is applied.
#pragma once

int RunPages(int argc, char** argv);
