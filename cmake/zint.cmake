# Helpers shared by the project's CMake files.

# zint_library(<name> [DEPS libs...]): a static library of every .cpp in the
# current folder, named for the folder, with the repository root on its
# include path.
function(zint_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Most of the sanitizer build's time goes into compiling the tests' own code,
# which is heavy with GoogleTest's templates. There it is compiled at -Og
# (the sanitizers check it as before; the code under test keeps the build's
# optimisation) and, unless a compiler cache is in use (ccache does not cache
# compilations that use one), with the headers nearly every test includes
# precompiled once per test program.
set(ZINT_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <sstream> <string> <vector>)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(pch_default OFF)
else()
  set(pch_default ON)
endif()
option(ZINT_TEST_PCH "Precompile the headers the test programs share" ${pch_default})
function(zint_fast_test_code target)
  if(ZINT_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
  endif()
  if(ZINT_TEST_PCH)
    target_precompile_headers(${target} PRIVATE ${ZINT_TEST_PCH_HEADERS})
  endif()
endfunction()

# zint_test_suite(<label> DIR <folder> LIBS libs...): one test binary of every
# *_test.cpp in the folder, its tests labelled for `ctest -L <label>`.
function(zint_test_suite label)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp ${ARG_DIR}/support/*.cpp)
  if(NOT sources)
    return()
  endif()
  # A home folder of the tests' own, never the real user's.
  list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/private_home.cpp)
  set(target ${label}_tests)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    ZINT_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ZINT_BUILD_DIR="${PROJECT_BINARY_DIR}")
  zint_fast_test_code(${target})
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${label} TIMEOUT 600
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# zint_benchmark(<file.cpp> LIBS libs...): one benchmark binary per file.
function(zint_benchmark file)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE ZINT_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_dependencies(bench ${name})
endfunction()
