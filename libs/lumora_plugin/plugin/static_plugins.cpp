// Loading the library adds the two design-system modules to Qt's static plug-ins, so that an
// import of Lumora or Lumora.Windows finds them without a plug-in file of their own.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_WindowsPlugin)
