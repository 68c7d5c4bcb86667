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
