# Warnings are errors for our own code; third-party headers come in as system includes.
# GCC 12's flow-sensitive warnings (stringop-overflow, restrict, array-bounds) report false
# positives in optimised builds of std::string code; they stay warnings, not errors.
function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter
                         -Wno-missing-field-initializers
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-error=stringop-overflow -Wno-error=restrict
                         -Wno-error=array-bounds>)
endfunction()
