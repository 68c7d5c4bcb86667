# Static QML modules, linked into the program and found under the resource prefix /qt/qml.
#
# mosaiq_add_qml_module(<target> URI <uri> [any qt_add_qml_module() argument]...)
# The plug-in target is <target>plugin; the program imports it with Q_IMPORT_QML_PLUGIN. Modules that
# import each other name those imports by URI (IMPORTS, OPTIONAL_IMPORTS) rather than linking each
# other's targets, so that cyclic imports never become cycles between build targets.
function(mosaiq_add_qml_module target)
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target} ${ARGN} RESOURCE_PREFIX /qt/qml)
  target_link_libraries(${target} PRIVATE mosaiq::warnings)
endfunction()

# mosaiq_import_qml_plugins(<target> MODULES <static QML module targets>...)
# Links the modules' plug-ins into <target> and imports them in the order given, so that documents
# loaded in that binary find the modules by URI although no plug-in file exists on disk.
function(mosaiq_import_qml_plugins target)
  cmake_parse_arguments(arg "" "" "MODULES" ${ARGN})
  set(imports "#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(module IN LISTS arg_MODULES)
    string(APPEND imports "Q_IMPORT_QML_PLUGIN($<TARGET_PROPERTY:${module},QT_QML_MODULE_CLASS_NAME>)\n")
    target_link_libraries(${target} PRIVATE ${module}plugin)
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_plugins.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "${imports}")
  set_property(SOURCE ${file} PROPERTY MOSAIQ_UNITY_PART ON)
  target_sources(${target} PRIVATE ${file})
endfunction()

# The C++ that Qt generates for the QML modules (documents compiled ahead of time, type registrations)
# is most of each QML test program and took most of a build tree: compiled against the shared
# precompiled header, each file carried the debug information of every type in it, and every test
# program linked all of it. Those files compile without the precompiled header (no slower: they
# include little) and with line tables only: a crash inside them still shows function, file and line.
# mosaiq_light_qml_generated_code([<target>...]): the targets given (a project of its own), or else
# every target.
function(mosaiq_light_qml_generated_code)
  set(targets ${ARGN})
  if(NOT targets)
    mosaiq_compiled_targets(targets)
  endif()
  foreach(target IN LISTS targets)
    get_target_property(generated ${target} SOURCES)
    list(FILTER generated INCLUDE REGEX "/\\.rcc/qmlcache/.*\\.cpp$|_qmltyperegistrations\\.cpp$|_qmlcache_loader\\.cpp$")
    if(generated)
      set_property(SOURCE ${generated} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
      set_property(SOURCE ${generated} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -g1)
    endif()
  endforeach()
endfunction()
