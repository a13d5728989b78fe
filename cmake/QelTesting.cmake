# qel_add_tests(NAME SOURCES... LIBS...): one GoogleTest program per subsystem, registered
# with CTest. When cross-compiling, CTest runs it through CMAKE_CROSSCOMPILING_EMULATOR (wine).
function(qel_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QEL_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QEL_CORPUS_DIR="${QEL_CORPUS_DIR}"
    QEL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
