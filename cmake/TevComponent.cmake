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
  # Tests named *Child.* run only as child processes of other tests.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*Child.*"
    PROPERTIES LABELS "${A_LABELS}" ENVIRONMENT "TEV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
