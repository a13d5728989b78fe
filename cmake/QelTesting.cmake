# qel_add_tests(NAME [CORPUS_CASES] [FREE_PASCAL_CASES FILTER] SOURCES... LIBS...): one
# GoogleTest program per subsystem, registered with CTest. When cross-compiling, CTest runs
# it through CMAKE_CROSSCOMPILING_EMULATOR (wine). A program none of whose cases ran (every
# one skipped: no corpus, no fpc-source) exits with 77 (tests/support/test_main.cpp) and
# shows as skipped, not passed. With CORPUS_CASES, the cases named *Corpus* are a CTest test
# of their own, NAME_corpus, so that their skip shows. FREE_PASCAL_CASES names, as a
# GoogleTest filter, the cases that run Free Pascal: NAME_fpc, for the same reason; a cross
# build does not run them (Wine has no fpc; the Linux build checks the same generated text).
function(qel_add_tests name)
  cmake_parse_arguments(ARG "CORPUS_CASES" "FREE_PASCAL_CASES" "SOURCES;LIBS" ${ARGN})
  if(NOT QEL_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock qel_test_main)
  target_compile_definitions(${name} PRIVATE QEL_CORPUS_DIR="${QEL_CORPUS_DIR}"
    QEL_FIXTURES_DIR="${QEL_HOST_PREFIX}${PROJECT_SOURCE_DIR}/tests/fixtures"
    QEL_GENERATED_FIXTURES_DIR="${QEL_HOST_PREFIX}${PROJECT_BINARY_DIR}/fixtures"
    QEL_TEST_CHILD="${QEL_HOST_PREFIX}$<TARGET_FILE:qel_test_child>")
  add_dependencies(${name} qel_test_child)
  if(TARGET qel_generated_fixtures)
    add_dependencies(${name} qel_generated_fixtures)
  endif()
  set(registered ${name})
  set(excluded "")
  if(ARG_CORPUS_CASES)
    add_test(NAME ${name}_corpus COMMAND ${name} --gtest_color=no --gtest_filter=*Corpus*)
    list(APPEND registered ${name}_corpus)
    list(APPEND excluded "*Corpus*")
  endif()
  if(ARG_FREE_PASCAL_CASES)
    if(NOT CMAKE_CROSSCOMPILING)
      add_test(NAME ${name}_fpc COMMAND ${name} --gtest_color=no --gtest_filter=${ARG_FREE_PASCAL_CASES})
      list(APPEND registered ${name}_fpc)
    endif()
    list(APPEND excluded ${ARG_FREE_PASCAL_CASES})
  endif()
  set(filter "")
  if(excluded)
    list(JOIN excluded ":" excluded)
    set(filter --gtest_filter=-${excluded})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no ${filter})
  set_tests_properties(${registered} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# What the tests run and read besides themselves: the child program of the process tests,
# and a resource-only Windows library built with mingw's windres for the module resource
# tests (on Linux too, when mingw is installed).
function(qel_add_test_support)
  if(NOT QEL_BUILD_TESTS)
    return()
  endif()
  add_executable(qel_test_child ${PROJECT_SOURCE_DIR}/tests/support/child_main.cpp)
  add_library(qel_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(qel_test_main PUBLIC GTest::gtest)
  target_include_directories(qel_test_main PRIVATE ${PROJECT_SOURCE_DIR})
  if(WIN32)
    set(windres ${CMAKE_RC_COMPILER})
    set(mingw_gcc ${CMAKE_C_COMPILER})
  else()
    find_program(windres x86_64-w64-mingw32-windres)
    find_program(mingw_gcc x86_64-w64-mingw32-gcc)
  endif()
  if(windres AND mingw_gcc)
    set(out ${PROJECT_BINARY_DIR}/fixtures)
    add_custom_command(OUTPUT ${out}/resources.dll
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${windres} -i ${PROJECT_SOURCE_DIR}/tests/fixtures/resources.rc -o ${out}/resources.res.o
      COMMAND ${mingw_gcc} -shared -nostdlib -Wl,-e,0 -o ${out}/resources.dll ${out}/resources.res.o
      DEPENDS ${PROJECT_SOURCE_DIR}/tests/fixtures/resources.rc
      COMMENT "Building the resource fixture library")
    add_custom_target(qel_generated_fixtures ALL DEPENDS ${out}/resources.dll)
  endif()
endfunction()
