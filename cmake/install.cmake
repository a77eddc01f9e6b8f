# SPDX-License-Identifier: MIT
# Installation as a well-kept C library: header, library with its version,
# a CMake package giving vivavoru61::vivavoru61, and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS vivavoru61 EXPORT vivavoru61Targets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/vivavoru61.h include/vivavoru61_frame.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES ${VV_MSVC_IMPORT_LIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES $<TARGET_FILE:vivavoru61>.debug DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(NOT WIN32)
  install(FILES include/vivavoru61_platform.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()

set(VV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vivavoru61)
install(EXPORT vivavoru61Targets NAMESPACE vivavoru61:: DESTINATION ${VV_CMAKE_DIR})
configure_package_config_file(cmake/vivavoru61Config.cmake.in
  ${PROJECT_BINARY_DIR}/vivavoru61Config.cmake INSTALL_DESTINATION ${VV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vivavoru61ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vivavoru61Config.cmake
  ${PROJECT_BINARY_DIR}/vivavoru61ConfigVersion.cmake DESTINATION ${VV_CMAKE_DIR})

# The pkg-config file finds its prefix relative to itself, so an installed
# tree can be moved.
file(RELATIVE_PATH VV_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(cmake/vivavoru61.pc.in ${PROJECT_BINARY_DIR}/vivavoru61.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vivavoru61.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
