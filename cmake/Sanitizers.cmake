# LUMORA_SANITIZE=address,undefined for the test build, thread for the threading checks.
if(LUMORA_SANITIZE)
  set(_san "-fsanitize=${LUMORA_SANITIZE}")
  add_compile_options(${_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(${_san})
endif()
