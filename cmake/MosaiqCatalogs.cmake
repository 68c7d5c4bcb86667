# mosaiq_add_catalog(<target> SOURCE <file.ts> OUTPUT <file.qm> [ALL])
# The target compiles a catalog as the desktop application's are compiled: identifier-based, by Qt's
# lrelease. With ALL it is part of every build.
function(mosaiq_add_catalog target)
  cmake_parse_arguments(arg "ALL" "SOURCE;OUTPUT" "" ${ARGN})
  cmake_path(GET arg_OUTPUT PARENT_PATH output_dir)
  add_custom_command(OUTPUT ${arg_OUTPUT}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
                     COMMAND Qt6::lrelease -idbased -silent ${arg_SOURCE} -qm ${arg_OUTPUT}
                     DEPENDS ${arg_SOURCE} Qt6::lrelease VERBATIM)
  set(all)
  if(arg_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${arg_OUTPUT})
endfunction()
