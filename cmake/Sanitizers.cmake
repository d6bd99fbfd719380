# Sanitizer builds and libFuzzer instrumentation, for the whole tree at once: a sanitizer
# sees a fault only where both sides of it are instrumented.
#   TP_ASAN  AddressSanitizer with UndefinedBehaviorSanitizer (any UB report ends the process)
#   TP_TSAN  ThreadSanitizer
#   TP_FUZZ  the libFuzzer targets (clang only); implies TP_ASAN, and the whole tree gets
#            coverage instrumentation, so one build serves the ASan suite and the fuzzers.
option(TP_ASAN "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TP_TSAN "Build with ThreadSanitizer" OFF)
option(TP_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(TP_FUZZ AND NOT TP_ASAN)
  set(TP_ASAN ON)
endif()
if(TP_ASAN AND TP_TSAN)
  message(FATAL_ERROR "TP_ASAN (or TP_FUZZ) and TP_TSAN cannot be combined in one build")
endif()
if(TP_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TP_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()

set(TP_SANITIZE_FLAGS)
if(TP_ASAN)
  list(APPEND TP_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    # clang 14 cannot emit the function-type check in a coroutine ("Cannot represent a
    # difference across sections" in Asio's coroutines); the other checks stay.
    list(APPEND TP_SANITIZE_FLAGS -fno-sanitize=function)
  endif()
endif()
if(TP_TSAN)
  list(APPEND TP_SANITIZE_FLAGS -fsanitize=thread)
endif()
if(TP_SANITIZE_FLAGS)
  list(APPEND TP_SANITIZE_FLAGS -fno-omit-frame-pointer)
  add_compile_options(${TP_SANITIZE_FLAGS})
  add_link_options(${TP_SANITIZE_FLAGS})
endif()
if(TP_FUZZ)
  # Coverage for libFuzzer in every library a fuzz target links; the fuzzer's own main is
  # linked into the fuzz targets only (tp_add_fuzzer).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Run-time settings of every sanitized program, built in so that they hold however it is
# started (ctest, a test that spawns the server, by hand); the environment still overrides.
# The suppression files in cmake/ name third-party code only.
if(TP_ASAN OR TP_TSAN)
  add_library(tp_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  target_compile_definitions(tp_sanitizer_defaults PRIVATE
    TP_LSAN_SUPP="${PROJECT_SOURCE_DIR}/cmake/lsan.supp"
    TP_TSAN_SUPP="${PROJECT_SOURCE_DIR}/cmake/tsan.supp")
  link_libraries(tp_sanitizer_defaults)
endif()

# A libFuzzer target: NAME built from SOURCES and linked to LIBS, its seed corpus kept in the
# tree at CORPUS. In a TP_FUZZ build each fuzzer replays its corpus as a test (label fuzz),
# and `fuzz-run` (every fuzzer, TP_FUZZ_SECONDS each; make -j runs several at once) or
# `fuzz-run-NAME` fuzzes for real. New inputs and crash reproducers stay in the build tree
# (fuzz/NAME/); copy a reproducer into CORPUS once its fault is fixed.
set(TP_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzzer runs in the fuzz-run target")
function(tp_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT TP_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${F_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES LABELS fuzz TIMEOUT 300)
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${work}/corpus)
  add_custom_target(fuzz-run-${name}
    COMMAND $<TARGET_FILE:${name}> -max_total_time=${TP_FUZZ_SECONDS} -timeout=10
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${work}/
            ${work}/corpus ${F_CORPUS}
    DEPENDS ${name}
    WORKING_DIRECTORY ${work}
    COMMENT "Fuzzing ${name} for ${TP_FUZZ_SECONDS} s")
  if(NOT TARGET fuzz-run)
    add_custom_target(fuzz-run)
  endif()
  add_dependencies(fuzz-run fuzz-run-${name})
endfunction()
