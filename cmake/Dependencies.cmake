# Third-party libraries. On Linux they come from Debian's -dev packages; for the Windows
# cross build, pugixml and utf8proc are compiled from their Debian source trees and the
# header-only libraries are taken from a folder of copied headers (see scripts/windows-deps.sh).

set(QEL_PUGIXML_SOURCE_DIR "" CACHE PATH "pugixml source tree to compile instead of the installed library")
set(QEL_UTF8PROC_SOURCE_DIR "" CACHE PATH "utf8proc source tree to compile instead of the installed library")
set(QEL_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest source tree to compile instead of the installed library")
set(QEL_HEADER_ONLY_DIR "" CACHE PATH "Folder holding CLI11 and nlohmann-json headers")

if(QEL_PUGIXML_SOURCE_DIR)
  add_library(qel_pugixml STATIC ${QEL_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  target_include_directories(qel_pugixml SYSTEM PUBLIC ${QEL_PUGIXML_SOURCE_DIR}/src)
  add_library(pugixml::pugixml ALIAS qel_pugixml)
endif()

if(QEL_UTF8PROC_SOURCE_DIR)
  add_library(qel_utf8proc STATIC ${QEL_UTF8PROC_SOURCE_DIR}/utf8proc.c)
  target_include_directories(qel_utf8proc SYSTEM PUBLIC ${QEL_UTF8PROC_SOURCE_DIR})
  target_compile_definitions(qel_utf8proc PUBLIC UTF8PROC_STATIC)
  target_compile_options(qel_utf8proc PRIVATE -w)
  add_library(utf8proc::utf8proc ALIAS qel_utf8proc)
endif()
# Whatever the source trees above did not provide comes from the installed packages.
include(QelSystemLibraries)

add_library(qel_header_only INTERFACE)
if(QEL_HEADER_ONLY_DIR)
  target_include_directories(qel_header_only SYSTEM INTERFACE ${QEL_HEADER_ONLY_DIR})
else()
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json REQUIRED)
  target_link_libraries(qel_header_only INTERFACE CLI11::CLI11 nlohmann_json::nlohmann_json)
endif()

if(QEL_BUILD_TESTS)
  if(QEL_GTEST_SOURCE_DIR)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QEL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest's own build defines the GTest:: aliases.
  else()
    find_package(GTest REQUIRED)
  endif()
endif()
