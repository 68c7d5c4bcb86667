# Test targets. Every test runs under CTest; Qt runs offscreen with the Basic Controls style so that
# results do not depend on a display or on the platform's default style.
#
# COST orders a first run (before CTest has timed anything): the long QML, program and window tests
# start first, so none of them is left running alone at the end.

# No QML disk cache: the test documents compiled at run time keep one resource date from build to
# build (tools/environment.sh), so a cached unit of an edited document would pass its date check.
# The clone's and the build tree's roots are handed over here, not compiled in (tests/support/test_paths.h).
set(MOSAIQ_TEST_ENVIRONMENT
    MOSAIQ_SOURCE_ROOT=${PROJECT_SOURCE_DIR}
    MOSAIQ_BUILD_TREE=${PROJECT_BINARY_DIR}
    QT_QPA_PLATFORM=offscreen
    QT_QUICK_CONTROLS_STYLE=Basic
    QML_DISABLE_DISK_CACHE=1
    PYTHONDONTWRITEBYTECODE=1)
if(MOSAIQ_SANITIZE STREQUAL "address")
  list(APPEND MOSAIQ_TEST_ENVIRONMENT
       ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
       LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
       # The Vulkan loader unloads a driver with the last instance (Qt Multimedia's FFmpeg plug-in
       # makes and frees one at start); what Mesa's software driver still holds from its globals then
       # looks leaked, in a module gone from the report. Drivers stay loaded in these runs.
       VK_LOADER_DISABLE_DYNAMIC_LIBRARY_UNLOADING=1)
  # Programs whose leak suppressions name a function inside a library built without frame pointers
  # (tests/lsan.supp) pass MOSAIQ_LSAN_FULL_UNWIND_ENVIRONMENT as their ENVIRONMENT: only a full unwind
  # finds that name, and it makes every allocation slower, so the others do without.
  set(MOSAIQ_LSAN_FULL_UNWIND_ENVIRONMENT
      LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0)
elseif(MOSAIQ_SANITIZE STREQUAL "thread")
  set(tsan_options halt_on_error=1:second_deadlock_stack=1)
  list(APPEND MOSAIQ_TEST_ENVIRONMENT TSAN_OPTIONS=${tsan_options}:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp)
  # Programs whose only FFmpeg user is Qt Multimedia pass MOSAIQ_TSAN_QT_MULTIMEDIA_ENVIRONMENT as their
  # ENVIRONMENT: tsan.supp with tests/tsan_qt_multimedia.supp added (ThreadSanitizer reads one file).
  file(READ ${PROJECT_SOURCE_DIR}/tests/tsan.supp tsan_common)
  file(READ ${PROJECT_SOURCE_DIR}/tests/tsan_qt_multimedia.supp tsan_qt_multimedia)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tsan_qt_multimedia.supp CONTENT "${tsan_common}\n${tsan_qt_multimedia}"
       @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/tests/tsan.supp ${PROJECT_SOURCE_DIR}/tests/tsan_qt_multimedia.supp)
  set(MOSAIQ_TSAN_QT_MULTIMEDIA_ENVIRONMENT
      TSAN_OPTIONS=${tsan_options}:suppressions=${PROJECT_BINARY_DIR}/tsan_qt_multimedia.supp)
endif()

include(GoogleTest)

# mosaiq_add_gtest(<target> SOURCES <files>... [LIBS <libraries>...] [ENVIRONMENT <VAR=value>...] [ALONE])
# One GoogleTest executable; each test case becomes a CTest test when CTest runs. ENVIRONMENT is
# set after the common test environment (a variable named again replaces it).
#
# Where MOSAIQ_TEST_GROUP is set (by a folder, for the folders below it too), the test's files join
# that one executable instead, and <target> is an interface library that brings the test's LIBS (and
# whatever is later given to it as INTERFACE) to the executable: the tests of one area compiled
# apart parsed the same headers once per test program, which was most of their build. A test with
# an ENVIRONMENT of its own (even one empty in this preset), or marked ALONE (it links QML modules'
# plug-ins, say, whose registrations the others must not see), keeps an executable of its own.
function(mosaiq_add_gtest target)
  cmake_parse_arguments(arg "ALONE" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(MOSAIQ_TEST_GROUP AND NOT arg_ALONE AND NOT arg_ENVIRONMENT
     AND NOT "ENVIRONMENT" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    if(NOT TARGET ${MOSAIQ_TEST_GROUP})
      _mosaiq_gtest_executable(${MOSAIQ_TEST_GROUP} "")
      # Several tests' files in one combined file would be one file too large to compile beside
      # others: a few files per combined file keep most of the saving.
      set_property(TARGET ${MOSAIQ_TEST_GROUP} PROPERTY MOSAIQ_UNITY_CHUNK 16)
    endif()
    target_sources(${MOSAIQ_TEST_GROUP} PRIVATE ${arg_SOURCES})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_LIBS})
    target_link_libraries(${MOSAIQ_TEST_GROUP} PRIVATE ${target})
    return()
  endif()
  _mosaiq_gtest_executable(${target} "${arg_ENVIRONMENT}")
  target_sources(${target} PRIVATE ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBS})
endfunction()

# Makes `target`, a GoogleTest program whose cases CTest runs.
function(_mosaiq_gtest_executable target environment)
  add_executable(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main mosaiq_test_start
                                          mosaiq_test_paths mosaiq::warnings)
  # The discovery script expands the properties twice: escape the list's separators for both, or
  # every variable after the first is lost.
  set(environment ${MOSAIQ_TEST_ENVIRONMENT} ${environment})
  string(REPLACE ";" "\\;" environment "${environment}")
  # Listing the cases starts the executable: on a busy machine, in a sanitizer build, that can take
  # well over CMake's default 5 s, and a listing that times out stops the whole test run.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# mosaiq_test_runs_program(<test target> <definition> <program target>)
# The test starts the program: it is built first, and the test finds it through the compile definition,
# a path below the build tree's root (tests/support/test_paths.h).
function(mosaiq_test_runs_program test definition program)
  get_target_property(type ${test} TYPE)
  set(scope PRIVATE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  target_compile_definitions(${test} ${scope}
                             ${definition}="$<PATH:RELATIVE_PATH,$<TARGET_FILE:${program}>,${PROJECT_BINARY_DIR}>")
  add_dependencies(${test} ${program})
endfunction()

# mosaiq_add_qml_test(<target> DIRECTORY <dir of tst_*.qml> [SOURCES <setup sources>...] [LIBS ...]
#                     [QML_MODULES <static QML module targets>...] [WARNINGS_FROM <address prefix>]
#                     [RUNNER <runner target>])
# A Qt Quick Test runner over the tst_*.qml files of DIRECTORY, offscreen. The runner links the given
# static QML modules and imports their plug-ins, since a module compiled into a binary cannot be
# loaded from disk by another one. With WARNINGS_FROM the test also fails on any warning that names a
# document under that prefix. Tests without setup sources that name one RUNNER share that runner
# (made by the first of them; all give the same modules and libraries): each runner of its own
# compiled and linked the same Qt Quick Test main and plug-in imports again.
function(mosaiq_add_qml_test target)
  cmake_parse_arguments(arg "" "DIRECTORY;WARNINGS_FROM;RUNNER" "SOURCES;LIBS;QML_MODULES" ${ARGN})
  set(runner ${target})
  if(arg_RUNNER)
    set(runner ${arg_RUNNER})
    if(arg_SOURCES)
      message(FATAL_ERROR "mosaiq_add_qml_test(${target}): a shared RUNNER takes no setup SOURCES")
    endif()
  endif()
  set(made_of "${arg_LIBS}|${arg_QML_MODULES}")
  if(TARGET ${runner})
    get_target_property(runner_made_of ${runner} MOSAIQ_QML_RUNNER_MADE_OF)
    if(NOT runner_made_of STREQUAL made_of)
      message(FATAL_ERROR "mosaiq_add_qml_test(${target}): runner ${runner} links other libraries or modules")
    endif()
  else()
    set(main ${CMAKE_CURRENT_BINARY_DIR}/${runner}_main.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "#include <QtQuickTest>\nQUICK_TEST_MAIN(${runner})\n")
    set_property(SOURCE ${main} PROPERTY MOSAIQ_UNITY_PART ON)
    add_executable(${runner} ${main} ${arg_SOURCES})
    target_link_libraries(${runner} PRIVATE Qt6::QuickTest Qt6::Quick mosaiq_test_paths ${arg_LIBS})
    mosaiq_import_qml_plugins(${runner} MODULES ${arg_QML_MODULES})
    set_property(TARGET ${runner} PROPERTY MOSAIQ_QML_RUNNER_MADE_OF "${made_of}")
  endif()
  if(arg_WARNINGS_FROM)
    add_test(NAME ${target} COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/support/python/qml_runner_warnings.py
             ${arg_WARNINGS_FROM} $<TARGET_FILE:${runner}> -input ${arg_DIRECTORY})
  else()
    add_test(NAME ${target} COMMAND ${runner} -input ${arg_DIRECTORY})
  endif()
  file(GLOB test_files ${arg_DIRECTORY}/tst_*.qml)
  list(LENGTH test_files test_file_count)
  math(EXPR cost "4 * ${test_file_count}")
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${MOSAIQ_TEST_ENVIRONMENT}" COST ${cost})
endfunction()

# The path of every Python test: the generated protobuf modules and the shared test helpers.
set(MOSAIQ_TEST_PYTHONPATH "${MOSAIQ_PYTHON_PROTO_DIR}:${PROJECT_SOURCE_DIR}/tests/support/python")

# mosaiq_add_python_test(<name> SCRIPT <file> [ARGS <arguments>...])
# A test peer or judge in Python, run with Debian's interpreter, with the generated protobuf modules
# and the shared test helpers (tests/support/python) on its path.
function(mosaiq_add_python_test name)
  cmake_parse_arguments(arg "" "SCRIPT" "ARGS" ${ARGN})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${arg_SCRIPT} ${arg_ARGS})
  set_tests_properties(${name} PROPERTIES COST 20 ENVIRONMENT
                       "${MOSAIQ_TEST_ENVIRONMENT};PYTHONPATH=${MOSAIQ_TEST_PYTHONPATH}")
endfunction()

# mosaiq_add_window_test(<name> COMMAND <command>... [SERVER_ARGS <Xvfb arguments>...])
# A test that needs a real X display (window geometry, pixels): runs under its own Xvfb server.
function(mosaiq_add_window_test name)
  cmake_parse_arguments(arg "" "" "COMMAND;ENVIRONMENT;SERVER_ARGS" ${ARGN})
  if(MOSAIQ_SANITIZE STREQUAL "thread")
    # Window tests check pixels through Xlib and Mesa, whose threads and locks ThreadSanitizer
    # cannot see; the same code runs offscreen in the other tests.
    return()
  endif()
  if(NOT arg_SERVER_ARGS)
    set(arg_SERVER_ARGS -screen 0 1920x1080x24)
  endif()
  list(JOIN arg_SERVER_ARGS " " server_args)
  add_test(NAME ${name} COMMAND xvfb-run --auto-servernum "--server-args=${server_args}" ${arg_COMMAND})
  set(environment ${MOSAIQ_TEST_ENVIRONMENT})
  list(REMOVE_ITEM environment QT_QPA_PLATFORM=offscreen)
  if(MOSAIQ_SANITIZE STREQUAL "address")
    # Mesa's GLX driver and the X11 platform plug-in keep allocations past exit; leaks in our code
    # are found by the same tests running offscreen.
    list(TRANSFORM environment REPLACE "^ASAN_OPTIONS=detect_leaks=1" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  list(APPEND environment QT_QPA_PLATFORM=xcb ${arg_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" COST 20)
endfunction()

# Called once at the end of the top-level list file, after mosaiq_precompile_headers (its GoogleTest
# donors are test code too, and a precompiled header must have the debug flags of its users).
# Test code, whatever compiles against GoogleTest, carries line tables only (after the build type's
# -g, so it wins): a crashing test's backtrace in gdb still names each function with its file and
# line, and its objects compile in about a ninth less time. The program, its libraries and the test
# support code without GoogleTest keep full debug information (locals, types) for their crashes.
function(mosaiq_test_line_tables)
  mosaiq_compiled_targets(targets)
  foreach(target IN LISTS targets)
    _mosaiq_pch_usage(${target} usage)
    if(usage MATCHES "${MOSAIQ_GTEST_USAGE}")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-g1>)
    endif()
  endforeach()
endfunction()
