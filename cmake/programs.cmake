# How the programs are compiled and linked so that starting one costs little
# more than starting any C++ program (docs/performance.md, "Start-up"):
#
# - nothing of theirs is exported: -fvisibility=hidden and
#   -fvisibility-inlines-hidden for the programs and the libraries they are
#   made of (without them, bulletix exported the std::string members it had
#   made its own copies of, and the C++ library's references were bound to
#   them at every start);
# - each function and object in a section of its own, and the sections that
#   no program uses left out of its link (-ffunction-sections,
#   -fdata-sections, --gc-sections: bulletix 3 % smaller);
# - the linker's optimised hash table, only the libraries a program calls,
#   and GNU hash sections (-O1, --as-needed, --hash-style=gnu; Debian's
#   linker does the last two by default, others may not).
#
# ELF only: a Windows program (PE) exports nothing unless it says so, and
# the Windows build links everything statically anyway (its toolchain file).
#
# The C++ run-time stays the system's shared libstdc++ and libgcc_s, as
# Debian's packages have it (one copy for every program, updated with the
# system). BULLETIX_STATIC_RUNTIME=ON links both into each program instead
# (-static-libstdc++ -static-libgcc; the C library stays shared): a program
# that runs where another libstdc++, or none, is installed, and that starts
# faster, since the dynamic loader no longer binds the C++ library's
# thousands of symbols at every start.
option(BULLETIX_STATIC_RUNTIME "Link libstdc++ and libgcc statically into the programs (default: the system's shared ones)" OFF)

set(BULLETIX_PROGRAM_COMPILE_OPTIONS "")
set(BULLETIX_PROGRAM_LINK_OPTIONS "")
if(NOT WIN32)
  set(BULLETIX_PROGRAM_COMPILE_OPTIONS -fvisibility=hidden -fvisibility-inlines-hidden -ffunction-sections
      -fdata-sections)
  set(BULLETIX_PROGRAM_LINK_OPTIONS -Wl,-O1 -Wl,--as-needed -Wl,--hash-style=gnu -Wl,--gc-sections)
  if(BULLETIX_STATIC_RUNTIME)
    list(APPEND BULLETIX_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc)
  endif()
endif()

# Gives the program `target` the flags above. Its libraries get the compile
# options where they are made (bulletix_core and the companions' cores).
function(bulletix_program target)
  target_compile_options(${target} PRIVATE ${BULLETIX_PROGRAM_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE ${BULLETIX_PROGRAM_LINK_OPTIONS})
endfunction()
