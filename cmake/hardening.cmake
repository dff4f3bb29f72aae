# The programs are built as Debian builds its packages (dpkg-buildflags with
# hardening=+bindnow): -D_FORTIFY_SOURCE=2, -fstack-protector-strong,
# -Wl,-z,relro,-z,now, and position-independent executables (the default of
# Debian's g++ and clang++, checked by the tests rather than forced: forcing
# it through CMake would build the static libraries with -fPIC). Everything
# this tree compiles gets them (the programs, their tests, the fuzz targets
# and the benchmarks), in every build type but Debug, which stays as plain as
# a debugger wants it. docs/hardening.md says what each flag does where, and
# what it costs.
option(BULLETIX_HARDENING "Build with Debian's hardening flags in every build type but Debug" ON)
# What the tests check the built programs for (tests/hardening_check.sh):
# full, no-fortify (a sanitizer build) or none.
set(BULLETIX_HARDENING_CHECK none)
if(NOT BULLETIX_HARDENING)
  return()
endif()

set(bulletix_hardened "$<NOT:$<CONFIG:Debug>>")

# Stack canaries in every function with an array or an address taken. The
# link needs the flag too where the C library has no canary support of its
# own: mingw-w64's g++ then links libssp (statically, as the Windows build
# links everything).
add_compile_options("$<${bulletix_hardened}:-fstack-protector-strong>")
add_link_options("$<${bulletix_hardened}:-fstack-protector-strong>")

# The C library's checked copies of memcpy, snprintf and the like, where the
# size of the target is known when compiling. Left out:
# - under AddressSanitizer (the asan preset, the fuzz build), which checks
#   every access itself; the checked copies would go round its interceptors;
# - when the flags given already choose a level (a packager's CXXFLAGS with
#   dpkg-buildflags' CPPFLAGS in them): theirs stands, and is not redefined.
# -U first: a compiler that defines a level of its own (Ubuntu's) would
# otherwise warn that it is redefined.
if(BULLETIX_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  message(STATUS "Hardening: no _FORTIFY_SOURCE in a sanitizer build")
  set(BULLETIX_HARDENING_CHECK "$<IF:$<CONFIG:Debug>,none,no-fortify>")
elseif(CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  message(STATUS "Hardening: _FORTIFY_SOURCE as CMAKE_CXX_FLAGS give it")
else()
  add_compile_options("$<${bulletix_hardened}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
if(BULLETIX_HARDENING_CHECK STREQUAL "none")
  set(BULLETIX_HARDENING_CHECK "$<IF:$<CONFIG:Debug>,none,full>")
endif()

# The relocations done at start-up and their tables made read-only after
# them (full RELRO). ELF only: a Windows program (PE) has no such tables, and
# mingw-w64's linker makes its programs relocatable and non-executable-data
# (ASLR and DEP) by default.
if(NOT WIN32)
  add_link_options("$<${bulletix_hardened}:-Wl,-z,relro,-z,now>")
endif()
