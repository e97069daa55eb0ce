# Sources whose translation units alone are built for AVX2 (their callers choose them at run
# time, only on processors that have it). A source file's compile options belong to the
# directory that names them, so every directory that builds these sources calls this.
function(lumora_avx2_sources)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -mavx2)
  endif()
endfunction()

# The QMX decoder core's AVX2 kernels.
get_filename_component(LUMORA_QMX_CORE_AVX2_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../src/qmx/core/core_kernels_avx2.cpp
                       ABSOLUTE)
