#pragma once

#include "videowall/stores/abstract_store.h"
#include "videowall/stores/cambar_state_class.h"
#include "videowall/stores/channels_grouping_mode_class.h"
#include "videowall/stores/device_state.h"
#include "videowall/stores/grid_cell_type.h"
#include "videowall/stores/player_state_class.h"
#include "videowall/stores/report_type.h"
#include "videowall/stores/root_store.h"
#include "videowall/stores/search_cambar_state_class.h"
#include "videowall/stores/window_content_store.h"
#include "videowall/stores/window_state.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The store framework's QML types, registered in this module. The store library is built before the
// module's directory is known to it, so its types are named here rather than extracted from it.
namespace desktop::videowall::qml_types {

class AbstractStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::AbstractStore)
  QML_NAMED_ELEMENT(AbstractStore)
  QML_UNCREATABLE("AbstractStore is not creatable")
};

// Made by the root document, the one store QML creates itself.
class RootStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::RootStore)
  QML_NAMED_ELEMENT(RootStore)
};

class WindowContentStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::WindowContentStore)
  QML_NAMED_ELEMENT(WindowContentStore)
  QML_UNCREATABLE("WindowContentStore is not creatable")
};

// The enumeration holders are seen as namespaces of enumerations: QML would take a gadget for a value
// type, whose names must begin with a lower-case letter. Like every namespace they cannot be created.
namespace PlayerStateClassForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::PlayerStateClass)
QML_NAMED_ELEMENT(PlayerStateClass)
}  // namespace PlayerStateClassForeign

// The same holder under its second element name.
namespace PlayerStateForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::PlayerStateClass)
QML_NAMED_ELEMENT(PlayerState)
}  // namespace PlayerStateForeign

namespace GridCellTypeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::GridCellType)
QML_NAMED_ELEMENT(GridCellType)
}  // namespace GridCellTypeForeign

// The same holder under its second element name, which the grid views use.
namespace GridCellTypeLowerForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::GridCellType)
QML_NAMED_ELEMENT(gridCellType)
}  // namespace GridCellTypeLowerForeign

namespace WindowStateForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(WindowState)
QML_NAMED_ELEMENT(WindowState)
}  // namespace WindowStateForeign

// The same holder under its second element name.
namespace windowStateForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(WindowState)
QML_NAMED_ELEMENT(windowState)
}  // namespace windowStateForeign

namespace ReportTypeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ReportType)
QML_NAMED_ELEMENT(ReportType)
}  // namespace ReportTypeForeign

// Enumeration holders with a reason of their own for a document that tries to create one: an
// uncreatable object type that carries the holder's enumeration. Their lower-case names are
// namespaces, as above.
class CambarStateClassForeign : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(CambarStateClass)
  QML_UNCREATABLE("Enum only, cannot create CambarStateClass")
  QML_EXTENDED_NAMESPACE(desktop::videowall::CambarStateClass)
};

namespace cambarStateForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::CambarStateClass)
QML_NAMED_ELEMENT(cambarState)
}  // namespace cambarStateForeign

class SearchCambarStateClassForeign : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SearchCambarStateClass)
  QML_UNCREATABLE("Enum only, cannot create SearchCambarStateClass")
  QML_EXTENDED_NAMESPACE(desktop::videowall::SearchCambarStateClass)
};

namespace searchCambarStateForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::SearchCambarStateClass)
QML_NAMED_ELEMENT(searchCambarState)
}  // namespace searchCambarStateForeign

class ChannelsGroupingModeClassForeign : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ChannelsGroupingModeClass)
  QML_UNCREATABLE("Enum only, cannot create ChannelsGroupingModeClass")
  QML_EXTENDED_NAMESPACE(desktop::videowall::ChannelsGroupingModeClass)
};

namespace groupingModeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(desktop::videowall::ChannelsGroupingModeClass)
QML_NAMED_ELEMENT(groupingMode)
}  // namespace groupingModeForeign

class DeviceStateForeign : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DeviceState)
  QML_UNCREATABLE("Enum only, cannot create DeviceState")
  QML_EXTENDED_NAMESPACE(desktop::videowall::DeviceState)
};

}  // namespace desktop::videowall::qml_types
