# tev_component(<name>
#   [SOURCES ...]        sources of the static library (none: an interface library)
#   [DEPS ...]           libraries this component builds on (public)
#   [PRIVATE_DEPS ...]   libraries used only inside the component
#   [TEST_SOURCES ...]   sources of the component's one gtest binary, <name>_test
#   [TEST_DEPS ...]      extra libraries of the test binary
#   [LABELS ...])        ctest labels (foundation, crypto, sdk, ffi, e2e)
#
# Headers are included from the repository root.
set_property(GLOBAL PROPERTY TEV_COMPONENTS "")

# The test programs that run under ThreadSanitizer in CI: .ci/tsan-tests, one
# name a line (a test binary, or the ctest name of a test run by another
# command). `ninja tev_tsan_tests` builds the listed programs; in the tsan build
# their tests carry the ctest label tsan. scripts/check-tsan-list (ctest: ci.tsan_list) fails when a
# program that can start a thread is missing from the list.
file(STRINGS ${PROJECT_SOURCE_DIR}/.ci/tsan-tests TEV_TSAN_TESTS REGEX "^[^#]")
list(TRANSFORM TEV_TSAN_TESTS STRIP)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.ci/tsan-tests)
add_custom_target(tev_tsan_tests)

# tev_tsan_command_test(<test> [<targets>...]): for a ctest test that another
# command runs (python3, a script), called where the test is added: when the
# test is listed, labels it tsan in the tsan build and makes tev_tsan_tests build
# the targets it runs.
function(tev_tsan_command_test test)
  if(test IN_LIST TEV_TSAN_TESTS)
    if(TEV_BUILD_TYPE STREQUAL "tsan")
      set_property(TEST ${test} APPEND PROPERTY LABELS tsan)
    endif()
    if(ARGN)
      add_dependencies(tev_tsan_tests ${ARGN})
    endif()
  endif()
endfunction()

# In the tsan build, programs that are not built with ThreadSanitizer (python3)
# load the instrumented library with the runtime preloaded:
# TEV_TSAN_PRELOAD_ENV is the environment that does it (empty in other builds).
set(TEV_TSAN_PRELOAD_ENV "")
if(TEV_BUILD_TYPE STREQUAL "tsan")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libtsan.so
                  OUTPUT_VARIABLE tev_tsan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TEV_TSAN_PRELOAD_ENV "LD_PRELOAD=${tev_tsan_runtime}")
endif()

# In the tsan build every test runs with the suppressions of
# .ci/tsan-suppressions, added to the TSAN_OPTIONS it inherits (so ctest by
# hand, scripts/test tsan and CI run alike, and a developer's own options stay).
# TEV_TSAN_TEST_PROPERTIES are the test properties that do it (empty in other
# builds); tev_tsan_environment(<test>...) sets them on tests made with add_test.
set(TEV_TSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/.ci/tsan-suppressions)
set(TEV_TSAN_TEST_PROPERTIES "")
if(TEV_BUILD_TYPE STREQUAL "tsan")
  set(TEV_TSAN_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "TSAN_OPTIONS=string_append::suppressions=${TEV_TSAN_SUPPRESSIONS}")
endif()
function(tev_tsan_environment)
  if(TEV_TSAN_TEST_PROPERTIES)
    set_tests_properties(${ARGN} PROPERTIES ${TEV_TSAN_TEST_PROPERTIES})
  endif()
endfunction()

function(tev_component name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS;TEST_SOURCES;TEST_DEPS;LABELS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${TEV_WARNING_FLAGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TEV_COMPONENTS ${name})
  if(A_TEST_SOURCES)
    tev_test(${name}_test SOURCES ${A_TEST_SOURCES} DEPS ${name} ${A_TEST_DEPS} LABELS ${A_LABELS})
  endif()
endfunction()

# tev_test(<binary> SOURCES ... DEPS ... LABELS ...): one gtest binary, each test its own ctest case.
function(tev_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} tev_testing GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${TEV_WARNING_FLAGS})
  target_compile_definitions(${name} PRIVATE TEV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(name IN_LIST TEV_TSAN_TESTS)
    add_dependencies(tev_tsan_tests ${name})
    # Discovered tests take one label only (the property list is not kept
    # whole), so in the tsan build a listed binary's tests carry tsan alone.
    if(TEV_BUILD_TYPE STREQUAL "tsan")
      set(A_LABELS tsan)
    endif()
  endif()
  # Tests named *Child.* run only as child processes of other tests.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*Child.*"
    PROPERTIES LABELS "${A_LABELS}" ENVIRONMENT "TEV_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${TEV_TSAN_TEST_PROPERTIES})
endfunction()
