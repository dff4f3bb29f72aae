# What `cmake --install` puts on a sysop's machine, and the Debian package
# built from the same rules (`cpack -G DEB` in the build directory). A Windows
# build makes a ZIP instead (`cpack` in its build directory): the five
# programs at its top, the sample board, the manual as plain text and a
# README for Windows sysops, all with CR LF line ends.
if(WIN32)
  install(TARGETS bulletix xebcfg bulletix-lint bulletix-news bulletix-view RUNTIME DESTINATION .)
  install(DIRECTORY examples/board DESTINATION examples)
  install(FILES docs/windows/README.txt DESTINATION .)

  # The man pages rendered as text (groff, at build time).
  foreach(page man/bulletix.1 man/bulletix.ctl.5 man/xebcfg.1 man/bulletix-lint.1 man/bulletix-news.1
               man/bulletix-view.1)
    get_filename_component(name ${page} NAME)
    set(text ${CMAKE_CURRENT_BINARY_DIR}/manual/${name}.txt)
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/manual
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/render-manual-text.sh ${PROJECT_SOURCE_DIR}/${page} ${text}
      DEPENDS ${page} scripts/render-manual-text.sh VERBATIM)
    list(APPEND BULLETIX_MANUAL_TEXTS ${text})
  endforeach()
  add_custom_target(manual_texts ALL DEPENDS ${BULLETIX_MANUAL_TEXTS})
  install(FILES ${BULLETIX_MANUAL_TEXTS} DESTINATION manual)

  set(CPACK_PACKAGE_NAME bulletix)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "The Bulletix developers")
  set(CPACK_PACKAGE_FILE_NAME bulletix-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS bulletix xebcfg bulletix-lint bulletix-news RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET bulletix-view)
  install(TARGETS bulletix-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The bash completions, where bash-completion looks for a program's on its
# first Tab (one file per program, named as the program). Not in the Windows
# ZIP: there is no bash there.
set(BULLETIX_COMPLETIONS bulletix xebcfg bulletix-lint bulletix-news)
if(TARGET bulletix-view)
  list(APPEND BULLETIX_COMPLETIONS bulletix-view)
endif()
list(TRANSFORM BULLETIX_COMPLETIONS PREPEND packaging/completions/)
install(FILES ${BULLETIX_COMPLETIONS} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Man pages, compressed as Debian wants them.
set(BULLETIX_MAN_PAGES man/bulletix.1 man/bulletix.ctl.5 man/xebcfg.1 man/bulletix-lint.1 man/bulletix-news.1)
if(TARGET bulletix-view)
  list(APPEND BULLETIX_MAN_PAGES man/bulletix-view.1)
endif()
foreach(page IN LISTS BULLETIX_MAN_PAGES)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  list(APPEND BULLETIX_COMPRESSED_MAN_PAGES ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${BULLETIX_COMPRESSED_MAN_PAGES})

# The documentation keeps the layout of the source tree (README.md, docs/,
# examples/), so that every relative link between its pages still leads
# somewhere once installed.
set(BULLETIX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/bulletix)
install(DIRECTORY examples/board DESTINATION ${BULLETIX_DOC_DIR}/examples)
install(PROGRAMS examples/try-board.sh DESTINATION ${BULLETIX_DOC_DIR}/examples)
install(FILES README.md DESTINATION ${BULLETIX_DOC_DIR})
install(DIRECTORY docs/ DESTINATION ${BULLETIX_DOC_DIR}/docs)
install(FILES packaging/copyright DESTINATION ${BULLETIX_DOC_DIR})

# The systemd service and the crontab line run the installed bulletix (the
# timer and the path unit start the service), so they get its path as the
# install makes it: the prefix is only known then
# (/usr for the Debian package, CMAKE_INSTALL_PREFIX or --prefix for a
# cmake --install).
install(CODE "
  set(BULLETIX_SCHEDULE_SOURCE \"${PROJECT_SOURCE_DIR}/examples/schedule\")
  set(BULLETIX_SCHEDULE_BUILT \"${PROJECT_BINARY_DIR}/schedule\")
  set(BULLETIX_SCHEDULE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(BULLETIX_SCHEDULE_DESTINATION \"${BULLETIX_DOC_DIR}/examples/schedule\")
")
install(SCRIPT cmake/install-schedule.cmake)

# The changelog, compressed (a native package names it changelog.gz).
set(BULLETIX_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${BULLETIX_CHANGELOG}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog > ${BULLETIX_CHANGELOG}
  DEPENDS packaging/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${BULLETIX_CHANGELOG})
install(FILES ${BULLETIX_CHANGELOG} DESTINATION ${BULLETIX_DOC_DIR})

set(CPACK_PACKAGE_NAME bulletix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Bulletix developers")
set(CPACK_PACKAGE_CONTACT "The Bulletix developers <bulletix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "news bulletin generator for bulletin board systems")
set(CPACK_PACKAGE_DESCRIPTION "Bulletix turns a bulletin board's plain-text news file of dated items
into the display files that callers see: ANSI, AVATAR, code page 437
and 7-bit text bulletins in seven layouts. With news maintenance on, it
moves expired items to an archive without ever losing one.

The package also holds xebcfg, which creates the host BBS records that
bulletix checks for; bulletix-view, which shows a bulletin as a caller sees
it or draws it as a PNG or HTML picture; bulletix-lint, which shows what a
control file and a news file really say; bulletix-news, which posts, lists
and removes news items from the command line and scripts and shows the news
as an Atom feed; and a sample board.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage: field: the project has no site of its own to name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The VGA fonts of bulletix-view's PNG pictures.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS console-setup-linux)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is for the machine it builds for, by Debian's name
# of it (natively dpkg gives the name); dpkg-shlibdeps takes the dependencies
# from that architecture's multiarch libraries.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    message(WARNING "no Debian architecture is known for ${CMAKE_SYSTEM_PROCESSOR}: cpack -G DEB would name the build machine's")
  endif()
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
include(CPack)
