# Fuzz targets: one entry point (LLVMFuzzerTestOneInput) per parser of outside input.
#
# mosaiq_add_fuzz_target(<name> SOURCES <files>... [LIBS <libraries>...])
# The fuzz preset (clang, MOSAIQ_SANITIZE=fuzzer) builds `fuzz_<name>` as a libFuzzer program (run it
# with tools/fuzz). Every other build links the same entry point to a replay main and runs the whole
# corpus tests/fuzz/corpus/<name> as the test `fuzz_<name>_corpus`, so each input that once crashed
# stays a regression test without clang.
if(NOT MOSAIQ_SANITIZE STREQUAL "fuzzer")
  # A library of its own, not a source of each target: the replay main asks whether the target
  # defines LLVMFuzzerInitialize, which only a separate file can leave open.
  add_library(mosaiq_fuzz_replay_main STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
  target_link_libraries(mosaiq_fuzz_replay_main PRIVATE mosaiq::warnings)
endif()

function(mosaiq_add_fuzz_target name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name} has no corpus at ${corpus}")
  endif()
  if(MOSAIQ_SANITIZE STREQUAL "fuzzer")
    add_executable(${target} ${arg_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE mosaiq_fuzz_replay_main)
    # The memory bound tools/fuzz runs the targets with: an input that makes a parser hold more fails.
    add_test(NAME ${target}_corpus COMMAND ${target} -rss_limit_mb=1024 ${corpus})
    set(environment ${MOSAIQ_TEST_ENVIRONMENT})
    # Whole allocation stacks: the leak suppressions name third-party functions that the fast
    # unwinder cannot reach through libraries without frame pointers.
    list(TRANSFORM environment REPLACE "^(LSAN_OPTIONS=.*)$" "\\1:fast_unwind_on_malloc=0")
    set_tests_properties(${target}_corpus PROPERTIES ENVIRONMENT "${environment}")
  endif()
  target_link_libraries(${target} PRIVATE ${arg_LIBS} mosaiq::warnings)
  set_property(GLOBAL APPEND PROPERTY MOSAIQ_FUZZ_TARGETS ${target})
endfunction()

# The target that builds every fuzz program; call once after the last mosaiq_add_fuzz_target.
function(mosaiq_add_fuzz_targets_group)
  get_property(targets GLOBAL PROPERTY MOSAIQ_FUZZ_TARGETS)
  add_custom_target(fuzz_targets DEPENDS ${targets})
endfunction()
