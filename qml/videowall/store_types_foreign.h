#pragma once

#include "videowall/qml_components/file_dialog_name_field.h"
#include "videowall/qml_components/native_surface_item.h"
#include "videowall/services/window_service/qml_reusable_window.h"
#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/automation/device_state.h"
#include "videowall/stores/cam_bar/cambar_state_class.h"
#include "videowall/stores/cam_bar/channels_grouping_mode_class.h"
#include "videowall/stores/cam_bar/search_cambar_state_class.h"
#include "videowall/stores/events/i_alarm_event_error_store.h"
#include "videowall/stores/events/i_alarm_event_root_store.h"
#include "videowall/stores/events/i_alarm_event_store.h"
#include "videowall/stores/events/push_store.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/framework/window_content_store.h"
#include "videowall/stores/player/figures_store.h"
#include "videowall/stores/player/player_state_class.h"
#include "videowall/stores/player/report_type.h"
#include "videowall/stores/wall/grid_cell_type.h"
#include "videowall/stores/wall/root_store.h"
#include "videowall/stores/wall/window_state.h"
#include "videowall/timeline/timeline_view.h"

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

class ArchiveStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::ArchiveStore)
  QML_NAMED_ELEMENT(ArchiveStore)
  QML_UNCREATABLE("ArchiveStore is not creatable")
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

class QmlReusableWindowForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::QmlReusableWindow)
  QML_NAMED_ELEMENT(QmlReusableWindow)
  QML_UNCREATABLE("QmlReusableWindow is not creatable")
};

class PushStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::PushStore)
  QML_NAMED_ELEMENT(PushStore)
};

// The alarm-event windows' stores, made by the program and handed to the alarm views.
class IAlarmEventRootStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::IAlarmEventRootStore)
  QML_NAMED_ELEMENT(IAlarmEventRootStore)
  QML_UNCREATABLE("IEventRootStore is not creatable")
};

class IAlarmEventStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::IAlarmEventStore)
  QML_NAMED_ELEMENT(IAlarmEventStore)
  QML_UNCREATABLE("IAlarmEventStore is not creatable")
};

class IAlarmEventErrorStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::IAlarmEventErrorStore)
  QML_NAMED_ELEMENT(IAlarmEventErrorStore)
  QML_UNCREATABLE("IAlarmEventErrorStore is not creatable")
};

// A cell's detection overlays, made by its player store; the overlay reads its Figure values.
class FiguresStoreForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::FiguresStore)
  QML_NAMED_ELEMENT(FiguresStore)
  QML_UNCREATABLE("FiguresStore is not creatable in QML")
};

class TimelineViewForeign {
  Q_GADGET
  QML_FOREIGN(TimelineView)
  QML_NAMED_ELEMENT(TimelineView)
};

class NativeSurfaceItemForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::NativeSurfaceItem)
  QML_NAMED_ELEMENT(NativeSurfaceItem)
};

class FileDialogNameFieldForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::FileDialogNameField)
  QML_NAMED_ELEMENT(FileDialogNameField)
  QML_SINGLETON
};

// The enumeration holders, each under every name the documents use. A value type's name begins with
// a lower-case letter (Qt warns at registration about any other), so an upper-case name is an
// object type that cannot be created and takes the holder's enumerations as its extension; a
// namespace would take no reason text for refusing to be created.
class PlayerStateClassForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::PlayerStateClass)
  QML_NAMED_ELEMENT(PlayerStateClass)
  QML_UNCREATABLE("Enum only, cannot create playerStateClass")
};

class PlayerStateForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::PlayerStateClass)
  QML_NAMED_ELEMENT(PlayerState)
  QML_UNCREATABLE("Enum only, cannot create playerStateClass")
};

class ReportTypeForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(ReportType)
  QML_NAMED_ELEMENT(ReportType)
  QML_UNCREATABLE("ReportType error")
};

class DeviceStateForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::DeviceState)
  QML_NAMED_ELEMENT(DeviceState)
  QML_UNCREATABLE("Enum only, cannot create DeviceState")
};

class GridCellTypeForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::GridCellType)
  QML_NAMED_ELEMENT(GridCellType)
  QML_UNCREATABLE("GridCellType error")
};

// The same holder under its second element name, which the grid views use.
class GridCellTypeLowerForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::GridCellType)
  QML_NAMED_ELEMENT(gridCellType)
  QML_UNCREATABLE("GridCellType error")
};

class WindowStateForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(WindowState)
  QML_NAMED_ELEMENT(WindowState)
  QML_UNCREATABLE("windowState error")
};

// The same holder under its second element name.
class WindowStateLowerForeign {
  Q_GADGET
  QML_FOREIGN(WindowState)
  QML_NAMED_ELEMENT(windowState)
  QML_UNCREATABLE("windowState error")
};

class CambarStateClassForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::CambarStateClass)
  QML_NAMED_ELEMENT(CambarStateClass)
  QML_UNCREATABLE("Enum only, cannot create CambarStateClass")
};

// The same holder under its second element name.
class CambarStateLowerForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::CambarStateClass)
  QML_NAMED_ELEMENT(cambarState)
  QML_UNCREATABLE("Enum only, cannot create CambarStateClass")
};

class SearchCambarStateClassForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::SearchCambarStateClass)
  QML_NAMED_ELEMENT(SearchCambarStateClass)
  QML_UNCREATABLE("Enum only, cannot create SearchCambarStateClass")
};

// The same holder under its second element name.
class SearchCambarStateLowerForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::SearchCambarStateClass)
  QML_NAMED_ELEMENT(searchCambarState)
  QML_UNCREATABLE("Enum only, cannot create SearchCambarStateClass")
};

class ChannelsGroupingModeClassForeign : public QObject {
  Q_OBJECT
  QML_EXTENDED_NAMESPACE(desktop::videowall::ChannelsGroupingModeClass)
  QML_NAMED_ELEMENT(ChannelsGroupingModeClass)
  QML_UNCREATABLE("Enum only, cannot create ChannelsGroupingModeClass")
};

// The same holder under its second element name.
class GroupingModeLowerForeign {
  Q_GADGET
  QML_FOREIGN(desktop::videowall::ChannelsGroupingModeClass)
  QML_NAMED_ELEMENT(groupingMode)
  QML_UNCREATABLE("Enum only, cannot create ChannelsGroupingModeClass")
};

}  // namespace desktop::videowall::qml_types
