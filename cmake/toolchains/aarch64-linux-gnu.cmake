# Cross build for 64-bit ARM Linux (a Raspberry Pi 3, 4 or 5 with a 64-bit
# Debian or Raspberry Pi OS), on a Debian machine with the cross compiler and
# the arm64 multiarch packages:
#   apt-get install g++-aarch64-linux-gnu qemu-user-static
#   dpkg --add-architecture arm64 && apt-get update
#   apt-get install libgtest-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libvterm-dev:arm64 \
#                   libc6:arm64 libstdc++6:arm64
#   cmake --preset aarch64 && cmake --build --preset aarch64 && ctest --preset aarch64
# The tests run under qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)

# The arm64 libraries and their CMake and pkg-config files lie in the
# multiarch directories of the machine itself (/usr/lib/aarch64-linux-gnu):
# the root stays /, the library architecture picks the arm64 ones.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The test executables, and through them the programs under test, run in
# qemu-aarch64-static (there is no binfmt_misc entry to start one by itself).
# qemu takes the programs' loader, /lib/ld-linux-aarch64.so.1, and through
# it every library, from the arm64 multiarch packages (libc6:arm64 and
# libstdc++6:arm64 above), so that the loader and the C library are of one
# build. `-L /usr/aarch64-linux-gnu` would take the cross compiler's loader
# but still the multiarch C library, found in /etc/ld.so.cache: a loader and
# C library of two builds, whose forked children hang.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
