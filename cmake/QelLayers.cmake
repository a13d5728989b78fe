# The layering of the library. Each subsystem under qel/ is an object library compiled
# against an include tree of its own that holds only itself, the message texts and the
# subsystems it may use (links in the build folder to the source folders). An include
# across the layering then finds no header and fails the build; the public qeldevtools
# target puts all of them into one archive.

if(WIN32)
  set(QEL_HOST_DIR win32)
else()
  set(QEL_HOST_DIR posix)
endif()

# The include tree of a subsystem that may use the given ones.
function(qel_layer_tree out name)
  set(tree ${PROJECT_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree}/qel)
  foreach(part ${name} resources ${ARGN})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/qel/${part} ${tree}/qel/${part} SYMBOLIC)
  endforeach()
  set(${out} ${tree} PARENT_SCOPE)
endfunction()

# qel_add_subsystem(NAME USES subsystems... SOURCES files... HOST_SOURCES files... LIBS libs...)
# HOST_SOURCES name files that exist under both posix/ and win32/ of the subsystem's
# folder; the host's side is compiled.
function(qel_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "USES;SOURCES;HOST_SOURCES;LIBS" ${ARGN})
  set(target qel_${name})
  set(sources ${ARG_SOURCES})
  foreach(source ${ARG_HOST_SOURCES})
    list(APPEND sources ${QEL_HOST_DIR}/${source})
  endforeach()
  list(TRANSFORM sources PREPEND ${name}/)
  add_library(${target} OBJECT ${sources})
  qel_layer_tree(tree ${name} ${ARG_USES})
  target_include_directories(${target} PRIVATE ${tree})
  foreach(part ${ARG_USES})
    target_link_libraries(${target} PUBLIC qel_${part})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QEL_SUBSYSTEMS ${target})
  set_property(GLOBAL APPEND PROPERTY QEL_SUBSYSTEM_LIBS ${ARG_LIBS})
endfunction()

# The public archive: the objects of every subsystem, the source root as its include folder
# (the installed headers once installed), and the libraries the subsystems need.
function(qel_add_library name)
  get_property(subsystems GLOBAL PROPERTY QEL_SUBSYSTEMS)
  get_property(libs GLOBAL PROPERTY QEL_SUBSYSTEM_LIBS)
  add_library(${name} STATIC)
  foreach(subsystem ${subsystems})
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${subsystem}>)
  endforeach()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:include>)
  target_link_libraries(${name} PUBLIC ${libs})
  if(QEL_SANITIZE)
    # A sanitized archive needs the sanitizers' run-time wherever it is linked.
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
endfunction()

# Proof at configure time that the trees hold: a header of a subsystem that core may not
# use is not found from core's tree, while one of core's own is.
function(qel_check_layering)
  set(tree ${PROJECT_BINARY_DIR}/layers/core)
  set(probe ${PROJECT_BINARY_DIR}/layering-probe)
  file(WRITE ${probe}/allowed.cpp "#include \"qel/core/text.h\"\n")
  file(WRITE ${probe}/across.cpp "#include \"qel/core/text.h\"\n#include \"qel/platform/registry.h\"\n")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  foreach(kind allowed across)
    try_compile(compiled ${probe}/build-${kind} SOURCES ${probe}/${kind}.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${tree}" CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
    set(${kind} ${compiled})
  endforeach()
  if(NOT allowed)
    message(FATAL_ERROR "layering check: core's own header does not compile from its include tree")
  endif()
  if(across)
    message(FATAL_ERROR "layering check: core reaches platform's headers; the include trees do not hold")
  endif()
  message(STATUS "Layering check: an include across the layering fails the build")
endfunction()
