// The module's class table, g_Templates: 29 filters and 42 property pages.
#pragma once

#include <streams.h>

constexpr int kClassTableEntries = 71;
