# Unity build: the hand-written C++ files of each of our targets compile as one file. Most of a file's
# compile time here goes to the same headers and template instances, so a target of several files
# builds in about half the time.
#
# CMake's own unity build includes each file by its absolute path, so every clone would miss the
# compiler cache; the combined file made here names each part by its path in the source tree and
# reads the same in every clone. Files that moc must read (they include their own .moc) and
# generated files (unless marked MOSAIQ_UNITY_PART) stay separate; the header beside each combined
# file stays a source, so moc still finds it.

option(MOSAIQ_UNITY_BUILD "Compile the C++ files of each target as one file" ON)

# The top of the source tree (this folder's parent), from which the combined files name their parts:
# a project of its own inside the tree (the design-system plug-in) names them as the program does.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _mosaiq_unity_source_dir)

# The sources of `target` with its combinable files replaced by one file that includes them.
function(_mosaiq_unity_target target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(kept "")
  set(merged "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      list(APPEND kept ${source})
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX _mosaiq_unity_source_dir "${path}" NORMALIZE in_tree)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
    # Files our list files generate (a test runner's main) join too, when they say so.
    get_source_file_property(generated_part ${path} TARGET_DIRECTORY ${target} MOSAIQ_UNITY_PART)
    if(generated_part)
      list(APPEND merged ${path})
      continue()
    endif()
    if(in_tree AND NOT in_build AND path MATCHES "\\.cpp$" AND EXISTS ${path})
      file(STRINGS ${path} moc_includes REGEX "^#include \".*\\.moc\"")
      if(NOT moc_includes)
        list(APPEND merged ${path})
        continue()
      endif()
    endif()
    list(APPEND kept ${source})
  endforeach()
  # Two tests of one group can each name a file they both use: it is compiled once.
  list(REMOVE_DUPLICATES merged)
  # moc's output for the target's headers joins the combined file too, instead of being compiled on
  # its own with all the same headers.
  get_target_property(automoc ${target} AUTOMOC)
  set(mocs "")
  if(automoc)
    set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
  endif()
  list(LENGTH merged count)
  if(mocs)
    math(EXPR count "${count} + 1")
  endif()
  if(count LESS 2)
    return()
  endif()
  set(content "")
  foreach(path IN LISTS merged)
    file(RELATIVE_PATH relative ${_mosaiq_unity_source_dir} ${path})
    string(APPEND content "#include \"${relative}\"\n")
    cmake_path(REPLACE_EXTENSION path LAST_ONLY .h OUTPUT_VARIABLE header)
    if(EXISTS ${header} AND NOT header IN_LIST kept)
      list(APPEND kept ${header})
    endif()
  endforeach()
  if(mocs)
    file(RELATIVE_PATH relative ${binary_dir} ${mocs})
    string(APPEND content "#include \"${relative}\"\n")
  endif()
  # A group of test programs (MOSAIQ_UNITY_CHUNK, cmake/MosaiqTesting.cmake) compiles its parts a
  # few to a file.
  get_target_property(chunk ${target} MOSAIQ_UNITY_CHUNK)
  if(chunk)
    string(REGEX REPLACE "\n$" "" lines "${content}")
    string(REPLACE "\n" "\n;" lines "${lines}\n")
    _mosaiq_unity_chunks(combined ${binary_dir}/${target}_unity ${chunk} ${lines})
  else()
    set(combined ${binary_dir}/${target}_unity.cpp)
    file(CONFIGURE OUTPUT ${combined} CONTENT "${content}" @ONLY)
  endif()
  # The parts are found from the source tree's top, so __FILE__ in them (check failures, log lines)
  # reads as it does when they compile on their own. g++ takes the included files for headers and
  # warns of their classes holding a type of their own file's anonymous namespace, which would break
  # the one-definition rule only if a second file included them.
  set_property(SOURCE ${combined} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS
               -iquote ${_mosaiq_unity_source_dir} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(mocs)
    set_property(SOURCE ${mocs} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${combined} ${kept})
endfunction()

# Generated C++ of one kind (protoc's, qmlcachegen's) compiles in combined files of up to `chunk`
# parts: each part on its own spent most of its time reading the same headers (or loading the
# precompiled ones) for a little code of its own. The parts stay sources that are only headers, so
# the commands that make them still run before the combined files compile. `renames` are names that
# every part defines at file scope (protoc's `schemas`): each part gets its own spelling of them.
# The combined files sit in `directory` (below the target's build folder), and name each part by
# its path in the build tree, so they read the same in every clone.
function(_mosaiq_unity_generated target pattern chunk directory)
  cmake_parse_arguments(arg "" "" "RENAMES" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(parts "")
  foreach(source IN LISTS sources)
    if(source MATCHES "${pattern}" AND NOT source MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${binary_dir} NORMALIZE OUTPUT_VARIABLE path)
      list(APPEND parts ${path})
    endif()
  endforeach()
  list(LENGTH parts count)
  if(count LESS 2)
    return()
  endif()
  set_property(SOURCE ${parts} TARGET_DIRECTORY ${target} PROPERTY HEADER_FILE_ONLY ON)
  set(index 0)
  set(blocks "")
  foreach(path IN LISTS parts)
    file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR} ${path})
    set(block "")
    foreach(name IN LISTS arg_RENAMES)
      string(APPEND block "#define ${name} ${name}_${index}\n")
    endforeach()
    string(APPEND block "#include \"${relative}\"\n")
    foreach(name IN LISTS arg_RENAMES)
      string(APPEND block "#undef ${name}\n")
    endforeach()
    list(APPEND blocks "${block}")
    math(EXPR index "${index} + 1")
  endforeach()
  _mosaiq_unity_chunks(combined ${binary_dir}/${directory}/${target}_unity ${chunk} ${blocks})
  set_property(SOURCE ${combined} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
               -iquote ${PROJECT_BINARY_DIR})
  target_sources(${target} PRIVATE ${combined})
endfunction()

# Writes the parts (blocks of lines) given after `chunk`, in their order, into files
# <stem>_<n>.cpp of up to `chunk` parts each; `out_var` names the files.
function(_mosaiq_unity_chunks out_var stem chunk)
  set(files "")
  set(content "")
  set(index 0)
  list(LENGTH ARGN count)
  foreach(part IN LISTS ARGN)
    string(APPEND content "${part}")
    math(EXPR index "${index} + 1")
    math(EXPR position "${index} % ${chunk}")
    if(position EQUAL 0 OR index EQUAL count)
      math(EXPR number "(${index} - 1) / ${chunk}")
      file(CONFIGURE OUTPUT ${stem}_${number}.cpp CONTENT "${content}" @ONLY)
      list(APPEND files ${stem}_${number}.cpp)
      set(content "")
    endif()
  endforeach()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# mosaiq_unity_build([<target>...])
# Called once at the end of the top-level list file, when every target exists: for the targets
# given (a project of its own), or else for every target.
function(mosaiq_unity_build)
  if(NOT MOSAIQ_UNITY_BUILD)
    return()
  endif()
  set(targets ${ARGN})
  if(NOT targets)
    mosaiq_compiled_targets(targets)
  endif()
  foreach(target IN LISTS targets)
    _mosaiq_unity_target(${target})
    _mosaiq_unity_generated(${target} "\\.pb\\.cc$" 24 protobuf_unity
                            RENAMES schemas file_default_instances)
    # In .rcc/qmlcache, so they compile like the parts (mosaiq_light_qml_generated_code). The
    # module's cache loader and type registrations read the same Qt headers, so they join too.
    _mosaiq_unity_generated(
      ${target} "(/\\.rcc/qmlcache/.*_(qml|js|mjs)|_qmlcache_loader|_qmltyperegistrations)\\.cpp$" 16
      .rcc/qmlcache)
    # The Python modules' wrappers (mosaiq_add_shiboken_module): each read Python's, Shiboken's,
    # PySide's and Qt's headers for a few hundred lines of its own. The names a wrapper defines at
    # file scope carry its class's name (the module file's, the module's), so they need no renames.
    _mosaiq_unity_generated(${target} "/generated/desktop_cpp_modules/.*_wrapper\\.cpp$" 8 shiboken_unity)
  endforeach()
endfunction()
