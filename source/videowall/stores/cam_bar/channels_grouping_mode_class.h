#pragma once

#include <QObject>

namespace desktop::videowall {

// How the channels of the open space are grouped: not at all, by recorder, by group or by room.
class ChannelsGroupingModeClass {
  Q_GADGET

public:
  enum class GroupingMode {
    None = 0,
    Nvr = 1,
    Groups = 2,
    Rooms = 3,
  };
  Q_ENUM(GroupingMode)
};

}  // namespace desktop::videowall
