// The design-system modules and the application's own module are compiled into the program; importing
// their static plug-ins lets any document import them by URI without a plug-in file on disk.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_ObjectsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_WindowsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_AtomsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_Components_RowsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_ModalsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_ContainersPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_BarsPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_ScreensPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_Components_DevicesPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_Components_VideoPlugin)
Q_IMPORT_QML_PLUGIN(Lumora_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(videowallPlugin)
