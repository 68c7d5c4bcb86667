# Benchmarks: programs that compare one of ours with a physical limit measured in the same run.
#
# mosaiq_add_benchmark(NAME <name> COMMAND <command>... [DEPENDS <targets>...] [ENVIRONMENT <VAR=value>...]
#                      [SMOKE_SECONDS <seconds>])
# Each benchmark prints one JSON object per table row on standard output (see
# tests/benchmarks/benchmark_rows.py) and anything else on standard error. The benchmark
#  - joins the `benchmarks` target, which builds every target named in COMMAND (as a word or as
#    $<TARGET_FILE:...>) and in DEPENDS;
#  - runs with --smoke as the test `benchmark_<name>_smoke`: a few seconds, no goal asserted, failing
#    only when the benchmark cannot run or prints no well-formed row; SMOKE_SECONDS, about how long a
#    smoke run of a minute or more takes, starts it early in a run CTest has not timed (left last, the
#    longest held the run's end with most slots idle);
#  - is listed in build/<preset>/benchmarks.txt (one JSON object a line: name, command,
#    environment), which tools/bench reads.

add_custom_target(benchmarks)
set(MOSAIQ_BENCHMARK_MANIFEST ${PROJECT_BINARY_DIR}/benchmarks.txt)

# The items as JSON strings, joined with ", " (the inside of a JSON array).
function(_mosaiq_json_strings out_var)
  set(strings)
  foreach(item IN LISTS ARGN)
    string(REPLACE "\\" "\\\\" item "${item}")
    string(REPLACE "\"" "\\\"" item "${item}")
    list(APPEND strings "\"${item}\"")
  endforeach()
  list(JOIN strings ", " strings)
  set(${out_var} "${strings}" PARENT_SCOPE)
endfunction()

function(mosaiq_add_benchmark)
  cmake_parse_arguments(arg "" "NAME;SMOKE_SECONDS" "COMMAND;DEPENDS;ENVIRONMENT" ${ARGN})
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "mosaiq_add_benchmark needs NAME and COMMAND")
  endif()
  set(command)
  set(dependencies ${arg_DEPENDS})
  foreach(word IN LISTS arg_COMMAND)
    if(TARGET ${word})
      list(APPEND dependencies ${word})
      set(word $<TARGET_FILE:${word}>)
    endif()
    string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" files "${word}")
    foreach(file IN LISTS files)
      string(REGEX REPLACE "^\\$<TARGET_FILE:([^>]+)>$" "\\1" target "${file}")
      list(APPEND dependencies ${target})
    endforeach()
    list(APPEND command "${word}")
  endforeach()
  if(dependencies)
    add_dependencies(benchmarks ${dependencies})
  endif()

  set(environment ${MOSAIQ_TEST_ENVIRONMENT} ${arg_ENVIRONMENT})
  add_test(NAME benchmark_${arg_NAME}_smoke
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/benchmarks/benchmark_rows.py --smoke --
                   ${command})
  set_tests_properties(benchmark_${arg_NAME}_smoke PROPERTIES ENVIRONMENT "${environment}" LABELS benchmark
                                                              TIMEOUT 300)
  if(arg_SMOKE_SECONDS)
    set_tests_properties(benchmark_${arg_NAME}_smoke PROPERTIES COST ${arg_SMOKE_SECONDS})
  endif()

  _mosaiq_json_strings(json_command ${command})
  _mosaiq_json_strings(json_environment ${environment})
  set_property(GLOBAL APPEND_STRING PROPERTY MOSAIQ_BENCHMARK_LINES
    "{\"name\": \"${arg_NAME}\", \"command\": [${json_command}], \"environment\": [${json_environment}]}\n")
endfunction()

# Written once, after every directory has added its benchmarks: file(GENERATE) resolves the target
# paths of the build configuration.
function(mosaiq_write_benchmark_manifest)
  get_property(lines GLOBAL PROPERTY MOSAIQ_BENCHMARK_LINES)
  file(GENERATE OUTPUT ${MOSAIQ_BENCHMARK_MANIFEST} CONTENT "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL mosaiq_write_benchmark_manifest)
