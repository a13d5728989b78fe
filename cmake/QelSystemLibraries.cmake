# pugixml and utf8proc as installed from Debian's -dev packages, as the targets
# pugixml::pugixml and utf8proc::utf8proc. Used by the build and, installed beside the
# package configuration, by projects that link the installed library.
if(NOT TARGET pugixml::pugixml)
  find_package(pugixml REQUIRED)
  if(NOT TARGET pugixml::pugixml)
    add_library(pugixml::pugixml ALIAS pugixml)
  endif()
endif()

if(NOT TARGET utf8proc::utf8proc)
  # Debian's utf8proc has no CMake package; its header and library are found directly.
  find_path(UTF8PROC_INCLUDE_DIR utf8proc.h REQUIRED)
  find_library(UTF8PROC_LIBRARY utf8proc REQUIRED)
  add_library(utf8proc::utf8proc UNKNOWN IMPORTED)
  set_target_properties(utf8proc::utf8proc PROPERTIES
    IMPORTED_LOCATION ${UTF8PROC_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${UTF8PROC_INCLUDE_DIR})
endif()
