# Static QML modules, linked into the program and found under the resource prefix /qt/qml.
#
# mosaiq_add_qml_module(<target> URI <uri> [any qt_add_qml_module() argument]...)
# The plug-in target is <target>plugin; the program imports it with Q_IMPORT_QML_PLUGIN.
function(mosaiq_add_qml_module target)
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target} ${ARGN} RESOURCE_PREFIX /qt/qml)
  target_link_libraries(${target} PRIVATE mosaiq::warnings)
endfunction()
