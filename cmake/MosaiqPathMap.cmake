# mosaiq_map_clone_paths(<clone root>)
# Object files do not depend on where the clone lies, so a fresh clone (CI) hits the shared ccache,
# and source paths in log lines read "source/...". ccache hands the compiler paths relative to the
# build tree (CCACHE_BASEDIR), a plain build absolute ones: both are mapped. Used by the program's
# build and by the Lumora plug-in's project of its own.
function(mosaiq_map_clone_paths root)
  file(RELATIVE_PATH root_from_build ${PROJECT_BINARY_DIR} ${root})
  string(REGEX REPLACE "/$" "" root_from_build "${root_from_build}")
  add_compile_options(-ffile-prefix-map=${root}/= -ffile-prefix-map=${root_from_build}/=)
endfunction()
