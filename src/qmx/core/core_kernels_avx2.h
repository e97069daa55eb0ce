// The decoder core's kernels that are built for AVX2 in a translation unit of their own (their
// shared lane steps are templates); only the AVX2 kernel set calls them, on processors that have
// AVX2.
#pragma once

#include <windows.h>

// The unit transform of the kernel set (see DecoderCoreKernels::unitTransform): quarters 0 and 1,
// then 2 and 3, each pair in the two 128-bit halves of AVX2 registers.
void CoreUnitTransformAvx2(int component, const SHORT* block, const SHORT* const factors[4][4], SHORT levelOffset,
                           bool halvingCoarsest, SHORT* const rows[4][8]);
