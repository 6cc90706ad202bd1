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
# optimisation), and the test files of a program a few at a time as one unit
# (below). Precompiled headers no longer pay beside those units (a unit
# compiles no faster with them, and each test program's header costs ten
# seconds): ZINT_TEST_PCH still makes them, for a build without the units
# and without a compiler cache (ccache does not cache compilations that use
# one).
set(ZINT_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <sstream> <string> <vector>)
option(ZINT_TEST_PCH "Precompile the headers the test programs share" OFF)
# The test files of a program are also compiled a few at a time as one unit:
# each file alone costs the compiler the same headers and the same inline
# code of GoogleTest and the standard library again, which a batch of eight
# compiles once (under half the compile time). Helpers in anonymous
# namespaces of two files of one batch would meet: a file whose helper or
# constant has the name of one in another file of its folder (an overload
# could then quietly call the other file's helper), whose tests derive from a
# fixture of its anonymous namespace outside it, or that includes the X11
# headers (whose Cursor and Region are not the toolkit's), is compiled alone,
# listed here (paths under tests/); so are the support files.
option(ZINT_TEST_UNITY "Compile the test files of each test program in batches" ON)
set(ZINT_UNITY_ALONE
    app/app_folders_test.cpp
    app/app_utilities_test.cpp
    app/dialog_items_test.cpp
    app/dialog_lists_test.cpp
    app/page_list_window_test.cpp
    app/progress_window_test.cpp
    app/recognition_settings_dialog_test.cpp
    app/splash_test.cpp
    app/tab_dialogs_test.cpp
    app/tutorials_window_test.cpp
    app/window_life_xvfb_test.cpp
    base/property_lists_test.cpp
    base/resource_files_test.cpp
    base/resource_folders_test.cpp
    base/resource_update_test.cpp
    base/text_encodings_test.cpp
    desktop/desktop_requests_xvfb_test.cpp
    documents/document_requests_test.cpp
    graphics/offscreens_test.cpp
    graphics/rects_test.cpp
    graphics/region_outlines_test.cpp
    graphics/regions_test.cpp
    graphics/themed_erase_test.cpp
    gtk/file_panels_xvfb_test.cpp
    gtk/image_decoding_test.cpp
    gtk/pdf_documents_test.cpp
    pictures/picture_images_test.cpp
    pictures/picture_playback_test.cpp
    pictures/picture_replay_test.cpp
    pictures/pixel_packing_test.cpp
    pictures/raster_shapes_test.cpp
    pictures/recorded_regions_test.cpp
    recognition/page_drivers_test.cpp
    recognition/recognisers_test.cpp
    text/te_style_runs_test.cpp
    text/text_run_test.cpp
    themes/button_geometry_test.cpp
    themes/theme_backgrounds_test.cpp
    themes/theme_fonts_test.cpp
    themes/theme_image_windows_test.cpp
    themes/theme_images_test.cpp
    tools/tool_options_test.cpp
    tutorials/player_test.cpp
    tutorials/project_test.cpp
    ui/controls_test.cpp
    ui/dialog_controls_test.cpp
    ui/dialog_drawing_test.cpp
    ui/dialog_events_test.cpp
    ui/dialog_records_test.cpp
    ui/dialog_resources_test.cpp
    ui/event_handlers_test.cpp
    ui/menu_drawing_test.cpp
    ui/native_size_limits_xvfb_test.cpp
    ui/scrap_test.cpp
    ui/sound_channels_test.cpp
    ui/window_frames_test.cpp
    ui/xvfb_windows_test.cpp
)
# Marks a test program's files that are compiled alone (run at the end of
# its folder's CMakeLists.txt, once every source has been added).
function(zint_unity_alone target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${source})
    if(NOT source MATCHES "_test\\.cpp$" OR relative IN_LIST ZINT_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
function(zint_fast_test_code target)
  if(ZINT_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
  endif()
  if(ZINT_TEST_PCH)
    target_precompile_headers(${target} PRIVATE ${ZINT_TEST_PCH_HEADERS})
  endif()
  if(ZINT_TEST_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zint_unity_alone [[${target}]])")
  endif()
endfunction()

# zint_test_area(<area> <variable>): whether the build takes the tests of an
# area (a folder of tests/, or fuzz): ZINT_TEST_AREAS names them, or is empty.
function(zint_test_area area variable)
  if(NOT ZINT_TEST_AREAS OR area IN_LIST ZINT_TEST_AREAS)
    set(${variable} ON PARENT_SCOPE)
  else()
    set(${variable} OFF PARENT_SCOPE)
  endif()
endfunction()

# The test programs and the programs their tests run, so that a build of some
# test areas builds those alone (`cmake --build DIR --target test_programs`);
# a test registered with add_test adds the program it runs.
add_custom_target(test_programs)

# zint_test_labels(<test> <labels...>): the labels of a test registered with
# add_test, and the build's own ZINT_TEST_LABEL.
function(zint_test_labels test)
  set(labels ${ARGN} ${ZINT_TEST_LABEL})
  set_tests_properties(${test} PROPERTIES LABELS "${labels}")
endfunction()

# The tests' locale with a decimal comma, which the build makes in the build
# tree (tests/CMakeLists.txt), and the folder of the locales it makes.
set(ZINT_COMMA_LOCALE fr_FR.UTF-8)
set(ZINT_TEST_LOCALES ${PROJECT_BINARY_DIR}/locales)

# zint_comma_locale_suites(<label> SUITES suites...): the GoogleTest suites
# of the area's test program run once more, each in one process, under the
# decimal-comma locale (ZINT_TEST_LOCALE, tests/support/test_locale.h): the
# suites that write and read files. Tests <label>.comma_locale.<Suite>,
# labelled <label> and comma_locale.
function(zint_comma_locale_suites label)
  cmake_parse_arguments(ARG "" "" "SUITES" ${ARGN})
  # Once, in the tree that runs each test alone: the runs try the locale, not
  # the compiler.
  if(ZINT_TEST_BY_SUITE)
    return()
  endif()
  foreach(suite ${ARG_SUITES})
    set(test ${label}.comma_locale.${suite})
    add_test(NAME ${test} COMMAND ${label}_tests --gtest_filter=${suite}.*
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES TIMEOUT 1200 SKIP_RETURN_CODE 77
                         ENVIRONMENT "ZINT_TEST_LOCALE=${ZINT_COMMA_LOCALE};LOCPATH=${ZINT_TEST_LOCALES}")
    zint_test_labels(${test} ${label} comma_locale)
  endforeach()
endfunction()

# zint_test_suite(<label> DIR <folder> LIBS libs...): one test binary of every
# *_test.cpp in the folder, its tests labelled for `ctest -L <label>`: one
# ctest test a GoogleTest test, or with ZINT_TEST_BY_SUITE one a GoogleTest
# suite (Suite.*), <label>.Suite, run in one process (cmake/test_suites.cmake).
function(zint_test_suite label)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*_test.cpp ${ARG_DIR}/support/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${label}_tests)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # test_program_support: a home folder of the tests' own, never the real
  # user's, and the status of a run whose every test was skipped.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} test_program_support
                        GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    ZINT_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ZINT_BUILD_DIR="${PROJECT_BINARY_DIR}")
  zint_fast_test_code(${target})
  add_dependencies(test_programs ${target})
  if(NOT ZINT_TEST_BY_SUITE)
    # One ctest test a GoogleTest test, each in a process of its own.
    gtest_discover_tests(${target}
      PROPERTIES LABELS ${label} TIMEOUT 600 SKIP_RETURN_CODE 77
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60)
    return()
  endif()
  # Registered when ctest starts, from the program's own list of its tests,
  # as GoogleTest's discovery does (the program must be built to know them).
  set(labels ${label} ${ZINT_TEST_LABEL})
  set(program $<TARGET_FILE:${target}>)
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(script ${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake CONTENT
"if(EXISTS [==[${program}]==])
  if(NOT EXISTS [==[${suites}]==] OR
     NOT [==[${suites}]==] IS_NEWER_THAN [==[${program}]==] OR
     NOT [==[${suites}]==] IS_NEWER_THAN [==[${script}]==] OR
     NOT [==[${suites}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${script}]==])
    zint_register_suites(PROGRAM [==[${program}]==] PREFIX ${label} WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
                         OUTPUT [==[${suites}]==] TIMEOUT 600 LABELS [==[${labels}]==])
  endif()
  include([==[${suites}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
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
