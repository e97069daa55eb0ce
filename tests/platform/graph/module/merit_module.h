// The graph tests' filter module: two transform filters that turn MEDIATYPE_Stream of
// subtype A into subtype B, registered with different merits, so that Connect must choose.
#pragma once

#include <guiddef.h>

// {D857F516-F559-4C22-BED8-C6F1DB593CF1}
inline constexpr GUID kClsidMeritHigh = {0xD857F516, 0xF559, 0x4C22, {0xBE, 0xD8, 0xC6, 0xF1, 0xDB, 0x59, 0x3C, 0xF1}};
// {3F0FE7F6-6B71-4607-842F-41839C09DB1D}
inline constexpr GUID kClsidMeritLow = {0x3F0FE7F6, 0x6B71, 0x4607, {0x84, 0x2F, 0x41, 0x83, 0x9C, 0x09, 0xDB, 0x1D}};

inline constexpr char16_t kMeritHighName[] = u"Merit test high";
inline constexpr char16_t kMeritLowName[] = u"Merit test low";

// The first byte of every sample a filter delivers says which one it was.
inline constexpr unsigned char kMeritHighMark = 0xA1;
inline constexpr unsigned char kMeritLowMark = 0xB2;

// Exported by the module: makes the high-merit filter refuse its input type (TRUE), so that
// a test sees it tried, removed, and the next one used.
typedef void (*MeritModuleSetHighRefusesFn)(int refuses);
#define MERIT_MODULE_SET_HIGH_REFUSES "MeritModule_SetHighRefuses"
