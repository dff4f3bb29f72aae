# Run by `cmake --install` (and by cpack): writes the schedule examples with
# the path of the bulletix being installed in place of the one they are
# written with, /usr/local/bin/bulletix, and installs them. The variables come
# from install.cmake.
set(bindir "${BULLETIX_SCHEDULE_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(written "/usr/local/bin/bulletix")
file(MAKE_DIRECTORY "${BULLETIX_SCHEDULE_BUILT}")
set(made)
foreach(name bulletix.service bulletix.timer bulletix.path crontab)
  file(READ "${BULLETIX_SCHEDULE_SOURCE}/${name}" text)
  string(REPLACE "${written}" "${bindir}/bulletix" text "${text}")
  file(WRITE "${BULLETIX_SCHEDULE_BUILT}/${name}" "${text}")
  list(APPEND made "${BULLETIX_SCHEDULE_BUILT}/${name}")
endforeach()
set(destination "${BULLETIX_SCHEDULE_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
  set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES ${made})
