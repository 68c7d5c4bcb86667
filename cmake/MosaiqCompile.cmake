# Compiler settings shared by every target of ours.

set(MOSAIQ_SANITIZE "" CACHE STRING
    "Sanitizer build: empty, 'address' (with undefined), 'thread' or 'fuzzer' (clang: libFuzzer, address, undefined)")
set_property(CACHE MOSAIQ_SANITIZE PROPERTY STRINGS "" address thread fuzzer)

if(MOSAIQ_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(MOSAIQ_SANITIZE STREQUAL "thread")
  # -Wno-tsan: g++ warns that TSan does not model the standalone fences in Asio's reference counts.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
elseif(MOSAIQ_SANITIZE STREQUAL "fuzzer")
  # Coverage for libFuzzer in all our code; only the fuzz programs link libFuzzer's own main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(NOT MOSAIQ_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MOSAIQ_SANITIZE must be empty, 'address', 'thread' or 'fuzzer', not '${MOSAIQ_SANITIZE}'")
endif()
if(MOSAIQ_SANITIZE MATCHES "^(address|thread)$")
  # A sanitizer report needs functions, files and lines, not local variables: line tables only
  # (after the build type's -g, so it wins) keep the sanitizer trees about half the size.
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-g1>)
endif()

# The program's libraries (source/, proto/) are linked as shared libraries even where they are
# declared STATIC: every test program would otherwise link its own copy of all the libraries it uses,
# with their debug information (about 380 MB each). Set MOSAIQ_STATIC_LIBRARIES=ON to build them as
# declared. The QML modules under qml/ stay static (the programs import their plug-ins statically),
# and so do the test libraries under tests/: they link GoogleTest, whose state must exist once per
# test program.
option(MOSAIQ_STATIC_LIBRARIES "Build our STATIC libraries as declared instead of as shared libraries" OFF)
function(add_library name)
  set(args ${ARGN})
  set(type "")
  file(RELATIVE_PATH directory ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT MOSAIQ_STATIC_LIBRARIES AND args AND directory MATCHES "^(source|proto)(/|$)")
    list(GET args 0 type)
    if(type STREQUAL "STATIC")
      list(TRANSFORM args REPLACE "^STATIC$" SHARED AT 0)
    endif()
  endif()
  _add_library(${name} ${args})
  if(type STREQUAL "STATIC" AND TARGET ${name})
    get_target_property(built_type ${name} TYPE)
    if(built_type STREQUAL "SHARED_LIBRARY")
      # Debian's g++ links shared libraries -Bsymbolic; these keep the one-definition behaviour of the
      # static libraries they stand for (one instance of an inline function's static, say).
      target_link_options(${name} PRIVATE LINKER:-Bno-symbolic)
    endif()
  endif()
endfunction()

# mold links the programs and libraries several times faster than the default linker.
find_program(MOSAIQ_MOLD mold REQUIRED)
add_link_options(-fuse-ld=mold)

# Debug information is most of a build tree (objects, libraries, test programs); zlib-compressed
# sections take about a third of the room and gdb, the sanitizers' symbolizer and addr2line read
# them as they are.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-gz=zlib>)
add_link_options(LINKER:--compress-debug-sections=zlib)
# A program's start is mostly the dynamic loader's symbol lookups (a test program loads about 440
# shared libraries, and each of the 3500 test cases is a process of its own): each lookup walks the
# libraries in the program's order until one defines the symbol, and the libraries most symbols come
# from stood last. They come first: C and C++'s runtimes (every program takes them), then, each only
# where the program takes it itself, Qt's and the other most used libraries (a test program started
# in about 20 % less processor time). Nothing is added or interposed: no library of ours defines a
# function or object of these libraries other than as the same inline or template definition, so
# every symbol still has one definition for all libraries, found at its new place. libcrypto stays
# where each program names it: liblitehash defines its SHA-256 functions under the same names, and
# which one a program takes is its own link order. Not with a sanitizer, whose runtime must come first.
if(NOT MOSAIQ_SANITIZE)
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--push-state,--no-as-needed;-l:libc.so.6;-lstdc++;LINKER:--as-needed;-lQt6Core;-lQt6Gui;-lQt6Quick;-lQt6Widgets;-lQt6Qml;-lQt6QuickTemplates2;-lgrpc;-lglib-2.0;-lprotobuf;LINKER:--pop-state>")
endif()
# Relative relocations packed (DT_RELR, glibc 2.36 and later): AddressSanitizer's metadata of every
# global is a table of pointers, whose relocations took a third of each sanitizer test program.
add_link_options(LINKER:-z,pack-relative-relocs)

# Our own code builds warning-free with g++; generated code (protobuf, moc of third-party headers) does
# not link this and keeps the compiler's defaults. clang (the fuzz build) warns on other things and
# only reports them.
add_library(mosaiq_warnings INTERFACE)
add_library(mosaiq::warnings ALIAS mosaiq_warnings)
target_compile_options(mosaiq_warnings INTERFACE -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Werror>)


include(MosaiqPathMap)
mosaiq_map_clone_paths(${PROJECT_SOURCE_DIR})

# Asio has a member function named emit (cancellation signals); Qt's empty `emit` macro would erase
# it in every file that sees both, so all our code writes Q_EMIT.
add_compile_definitions(QT_NO_EMIT)

# gRPC's dependencies (re2's pkg-config) give their users -pthread and NOMINMAX, which g++ sees as a
# difference that makes a shared precompiled header unusable. Both change nothing on Linux (glibc has
# no separate thread library, NOMINMAX is for Windows' headers), so every target gets them.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-pthread>)
add_compile_definitions(NOMINMAX)

# mosaiq_compiled_targets(<out_var> [EXCLUDE <regex of directories relative to the top>])
# Every target that compiles code, for the passes that run once all targets exist (unity build,
# precompiled headers).
function(mosaiq_compiled_targets out_var)
  cmake_parse_arguments(arg "" "EXCLUDE" "" ${ARGN})
  set(directories ${PROJECT_SOURCE_DIR})
  set(result "")
  while(directories)
    list(POP_FRONT directories directory)
    get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${directory})
    if(arg_EXCLUDE AND relative MATCHES "${arg_EXCLUDE}")
      continue()
    endif()
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        list(APPEND result ${target})
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
