# Cross-builds Bulletix for 64-bit Windows with Debian's mingw-w64 (the
# g++-mingw-w64-x86-64-posix compilers: the posix thread model, which
# std::thread and std::mutex need) and runs what it builds under wine:
#
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
#
# The programs are linked statically (libgcc, libstdc++, winpthread), so each
# .exe runs on a Windows machine with nothing else installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BULLETIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BULLETIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BULLETIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${BULLETIX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BULLETIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest (and gtest_discover_tests) start every test program through wine,
# with the wine prefix of the build directory (made on the first run).
get_filename_component(BULLETIX_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BULLETIX_WINE_RUN} --prefix ${CMAKE_BINARY_DIR}/wine-prefix)
