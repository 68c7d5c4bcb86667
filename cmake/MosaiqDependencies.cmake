# The Debian 13 packages the build links. tools/packages.txt installs them.

find_package(Threads REQUIRED)

find_package(Qt6 6.8 REQUIRED COMPONENTS Core Gui Qml Quick QuickControls2 QuickTemplates2 Widgets Test QuickTest LinguistTools DBus Network Multimedia
             QuickDialogs2QuickImpl)
qt_standard_project_setup(REQUIRES 6.8)
# No .ui forms here; uic would also take generated headers such as ui_service_command.pb.h for its own.
set(CMAKE_AUTOUIC OFF)
# QML modules live under the resource prefix /qt/qml.
qt_policy(SET QTP0001 NEW)
# Qt Test gives each target that links it its source and build folders as definitions, for
# QFINDTESTDATA and QTEST_MAIN, which no test here uses. They would make every test object differ
# from clone to clone, so that another clone's build missed the compiler cache for each of them;
# tests find their files through tests/support/test_paths.h instead.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")

find_package(Boost 1.83 REQUIRED CONFIG)
find_package(OpenSSL 3 REQUIRED)
find_package(LibArchive 3.7 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Protobuf REQUIRED)
find_package(absl CONFIG REQUIRED)
find_package(gRPC CONFIG REQUIRED)
find_program(MOSAIQ_GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)
find_program(MOSAIQ_GRPC_PYTHON_PLUGIN grpc_python_plugin REQUIRED)
find_package(spdlog 1.15 CONFIG REQUIRED)
# Link mosaiq::spdlog, never spdlog's own targets: ThreadSanitizer must see the library's synchronisation (the
# worker thread, shared loggers), so that build compiles spdlog from its headers into one instrumented shared
# library of ours instead of using the uninstrumented one. One library, not the headers in every target: each
# of our programs and shared libraries would otherwise keep a registry and default logger of its own.
if(MOSAIQ_SANITIZE STREQUAL "thread")
  add_library(mosaiq_spdlog SHARED ${CMAKE_CURRENT_LIST_DIR}/mosaiq_spdlog.cpp)
  target_compile_definitions(mosaiq_spdlog PUBLIC SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL
                             PRIVATE SPDLOG_FWRITE_UNLOCKED)
  target_include_directories(mosaiq_spdlog
                             PUBLIC $<TARGET_PROPERTY:spdlog::spdlog_header_only,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(mosaiq_spdlog PUBLIC Threads::Threads fmt::fmt)
  # One instance of the headers' inline statics (the console mutex), as for our own libraries.
  target_link_options(mosaiq_spdlog PRIVATE LINKER:-Bno-symbolic)
else()
  add_library(mosaiq_spdlog INTERFACE)
  target_link_libraries(mosaiq_spdlog INTERFACE spdlog::spdlog)
endif()
add_library(mosaiq::spdlog ALIAS mosaiq_spdlog)

# SQLiteCpp runs on SQLCipher: SQLCipher stands in for SQLite (a database without a key is a plain
# SQLite file), so SQLiteCpp's SQLite::SQLite3 dependency is made to name it before SQLiteCpp is found.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_link_libraries(SQLite::SQLite3 INTERFACE PkgConfig::SQLCIPHER)
set(SQLite3_FOUND TRUE)
find_package(SQLiteCpp 3.3 CONFIG REQUIRED)

# FFmpeg (decoding, demuxing, resampling, scaling) and cubeb (audio devices).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavfilter libavformat libavutil libswresample libswscale)
find_package(cubeb CONFIG REQUIRED)

# Test peers and tools run with Debian's interpreter: it is the one that has python3-grpcio.
set(Python3_EXECUTABLE /usr/bin/python3)
find_package(Python3 3.13 REQUIRED COMPONENTS Interpreter)

include(CTest)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  find_package(benchmark CONFIG REQUIRED)
endif()
