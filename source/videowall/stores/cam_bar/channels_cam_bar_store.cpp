/*
 * Implements the filter setter and the conversions between grouping modes and the integers QML
 * works with.
 */
#include "channels_cam_bar_store.h"

namespace desktop::videowall {

void ChannelsCamBarStore::setFilter(const QString& value) {
  if (value == _filter) {
    return;
  }
  _filter = value;
  Q_EMIT filterChanged();
}

QList<int> ChannelsCamBarStore::availableGroupingModeValues() const {
  QList<int> values;
  for (GroupingMode mode : _availableGroupingModes.value()) {
    values.append(static_cast<int>(mode));
  }
  return values;
}

void ChannelsCamBarStore::setAvailableGroupingModeValues(const QList<int>& values) {
  QList<GroupingMode> modes;
  for (int value : values) {
    modes.append(static_cast<GroupingMode>(value));
  }
  // Assigned once, after the loop, so that listeners get one signal at most and never see a
  // half-filled list.
  _availableGroupingModes = modes;
}

}  // namespace desktop::videowall
