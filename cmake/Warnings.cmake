# Warnings are errors for our own code; third-party headers come in as system includes.
function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter
                         -Wno-missing-field-initializers)
endfunction()
