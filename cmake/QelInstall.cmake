# cmake --install: the tool, the library with its headers, and a CMake package so that
# another project can find_package(QelDevTools) and link QelDevTools::qeldevtools.
# The package refers to the system's pugixml and utf8proc, so it is made for builds that
# use them (not for a build from their source trees, such as the Windows cross build).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS qeldev RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(QEL_PUGIXML_SOURCE_DIR OR QEL_UTF8PROC_SOURCE_DIR)
  return()
endif()

install(TARGETS qeldevtools EXPORT QelDevToolsTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The public headers: a subsystem's detail/ folder holds what only the subsystem itself (and
# its tests, benchmarks and fuzzers) includes, so it is not installed.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/qel/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qel
  FILES_MATCHING PATTERN "*.h"
  PATTERN "*_test.h" EXCLUDE
  PATTERN "detail" EXCLUDE
  PATTERN "posix" EXCLUDE
  PATTERN "win32" EXCLUDE)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/QelDevTools)
install(EXPORT QelDevToolsTargets NAMESPACE QelDevTools:: DESTINATION ${package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QelDevToolsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QelDevToolsConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QelDevToolsConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QelDevToolsConfig.cmake ${PROJECT_BINARY_DIR}/QelDevToolsConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/QelSystemLibraries.cmake DESTINATION ${package_dir})
