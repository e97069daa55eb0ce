/*
 * Keeps one pointer to the kernel set in use: SIMD when there is one, otherwise scalar, until a
 * caller replaces it.
 */
#include "qmx/core/core_kernels.h"

namespace {

const DecoderCoreKernels* ChosenAtStart() {
  const DecoderCoreKernels* simd = SimdCoreKernels();
  return simd ? simd : &ScalarCoreKernels();
}

const DecoderCoreKernels* g_kernels = ChosenAtStart();

}  // namespace

const DecoderCoreKernels& CoreKernels() { return *g_kernels; }

void UseCoreKernels(const DecoderCoreKernels& kernels) { g_kernels = &kernels; }
