# moc reads the headers a header includes, for the macros they define, and with the compiler's own
# include folders (the C++ library, /usr/include: gRPC, protobuf, Boost, GLib...) it read a few hundred
# of them for every header of ours: 0.5 s a header where the classes it makes take 0.1 s. What moc
# needs lies in our own folders (source and build tree) and Qt's; a header it cannot find it skips. So
# every target's moc runs through a small script that passes on only those include folders.

get_target_property(_mosaiq_moc Qt6::moc LOCATION)
# Qt's headers and its platform's mkspec folder.
get_target_property(_mosaiq_qt_folders Qt6::Platform INTERFACE_INCLUDE_DIRECTORIES)
set(_mosaiq_moc_folders ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${_mosaiq_qt_folders})
set(MOSAIQ_MOC_KEPT_INCLUDES "")
foreach(folder IN LISTS _mosaiq_moc_folders)
  cmake_path(NORMAL_PATH folder)
  string(REGEX REPLACE "/$" "" folder "${folder}")
  # Quoted for the shell: a space, a quote or a pattern's characters in a folder's name are its own.
  string(REPLACE "'" "'\\''" folder "${folder}")
  string(APPEND MOSAIQ_MOC_KEPT_INCLUDES "'-I${folder}'|'-I${folder}/'*|")
endforeach()
string(REGEX REPLACE "\\|$" "" MOSAIQ_MOC_KEPT_INCLUDES "${MOSAIQ_MOC_KEPT_INCLUDES}")
string(REPLACE "'" "'\\''" _mosaiq_moc "${_mosaiq_moc}")
set(MOSAIQ_MOC_EXECUTABLE "'${_mosaiq_moc}'")
set(MOSAIQ_MOC ${PROJECT_BINARY_DIR}/mosaiq_moc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/mosaiq_moc.sh.in ${MOSAIQ_MOC} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

# Called once at the end of the top-level list file, when every target exists.
function(mosaiq_moc_own_includes)
  mosaiq_compiled_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${MOSAIQ_MOC})
    endif()
  endforeach()
endfunction()
