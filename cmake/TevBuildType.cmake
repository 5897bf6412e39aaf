# Compiler flags per build type. Assertions stay on in every type.
set(CMAKE_BUILD_TYPE "" CACHE STRING "" FORCE)
# Full debug information by default; CI builds line tables only (-g1), which
# keep sanitizer reports and backtraces symbolised with files and lines and
# take a third less compile time.
set(TEV_DEBUG_INFO "-g" CACHE STRING "debug information flag: -g (full) or -g1 (line tables)")
set(TEV_COMMON_FLAGS -O2 ${TEV_DEBUG_INFO} -fno-omit-frame-pointer)
if(TEV_BUILD_TYPE STREQUAL "asan")
  list(APPEND TEV_COMMON_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  set(TEV_SANITIZER_LINK -fsanitize=address,undefined)
elseif(TEV_BUILD_TYPE STREQUAL "tsan")
  list(APPEND TEV_COMMON_FLAGS -fsanitize=thread)
  set(TEV_SANITIZER_LINK -fsanitize=thread)
elseif(NOT TEV_BUILD_TYPE STREQUAL "release")
  message(FATAL_ERROR "TEV_BUILD_TYPE must be release, asan or tsan")
endif()
# Fuzz builds instrument every component for coverage, so that libFuzzer is
# guided through the parsers' code and not only through the fuzz drivers.
if(TEV_FUZZ)
  # clang 14 cannot compile coroutines with the function sanitizer.
  list(APPEND TEV_COMMON_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
  set(TEV_SANITIZER_LINK -fsanitize=address,undefined)
endif()
add_compile_options(${TEV_COMMON_FLAGS})
add_link_options(${TEV_SANITIZER_LINK})
# Source paths in log targets and locations are relative to the repository root. A compiler
# cache may pass sources relative to the build directory instead, so map that form too.
file(RELATIVE_PATH TEV_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" TEV_SOURCE_FROM_BUILD "${TEV_SOURCE_FROM_BUILD}")
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(TEV_SOURCE_FROM_BUILD)
  add_compile_options(-ffile-prefix-map=${TEV_SOURCE_FROM_BUILD}/=)
endif()

# Warnings as errors on project code only (third-party headers come in as system headers).
# g++ 12 reports false maybe-uninitialized warnings inside std::variant.
set(TEV_WARNING_FLAGS -Wall -Wextra -Werror -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
    # clang may decline an unroll hint under sanitizer instrumentation.
    $<$<CXX_COMPILER_ID:Clang>:-Wno-pass-failed>)
