# The libFuzzer targets of bulletix-view: one per decoder (ANSI, AVATAR,
# plain text) and one for the PSF fonts. Each target is a file of its own
# built with the decoders' sources alone (BULLETIX_VIEW_DECODER_SOURCES, set
# by the top-level CMakeLists.txt) and code page 437 from the platform layer.
# The fuzz build includes this file with a Clang compiler:
#   include(${PROJECT_SOURCE_DIR}/fuzz/view.cmake)
# and runs, for example:
#   build-fuzz/fuzz/view_ansi_fuzzer -max_total_time=60
set(BULLETIX_VIEW_FUZZERS view_ansi_fuzzer view_avatar_fuzzer view_text_fuzzer view_psf_fuzzer)
foreach(fuzzer IN LISTS BULLETIX_VIEW_FUZZERS)
  add_executable(${fuzzer}
    ${CMAKE_CURRENT_LIST_DIR}/${fuzzer}.cpp
    ${BULLETIX_VIEW_DECODER_SOURCES}
    ${PROJECT_SOURCE_DIR}/src/platform/cp437.cpp
  )
  target_include_directories(${fuzzer} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${fuzzer} PRIVATE ${BULLETIX_WARNINGS} -g -fsanitize=fuzzer,address,undefined
                                           -fno-sanitize-recover=undefined)
  target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
