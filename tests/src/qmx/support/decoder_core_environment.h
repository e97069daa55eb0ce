// The decoder core's process-wide context lives from module load to unload; a test program
// that links the module's classes directly stands in for both. Included by one source file of
// the program.
#pragma once

#include <gtest/gtest.h>

#include "qmx/core/decoder_core_context.h"

class DecoderCoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { DecoderCoreInit(); }
  void TearDown() override { DecoderCoreTerm(); }
};

inline const ::testing::Environment* const g_decoderCoreEnvironment =
    ::testing::AddGlobalTestEnvironment(new DecoderCoreEnvironment);
