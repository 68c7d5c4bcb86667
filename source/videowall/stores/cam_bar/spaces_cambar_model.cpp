/*
 * Holds the loaded spaces as rows for a view and turns each new list into row changes instead of a
 * reset, so that a view can keep the delegates of spaces that stay. Ids identify rows, and the
 * model keeps each id once. Every change of the vector sits between the matching begin and end
 * calls of QAbstractItemModel, and the row count is announced after the rows are settled.
 */
#include "spaces_cambar_model.h"

#include "videowall/model/space_rules.h"

#include <QLoggingCategory>
#include <QSet>

namespace orvo::desktop {
namespace {

Q_LOGGING_CATEGORY(spaceCambarModel, "space_cambar_model")

}  // namespace

SpacesCambarModel::SpacesCambarModel(QObject* parent) : QAbstractListModel(parent) {}

int SpacesCambarModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(_spaces.size());
}

QVariant SpacesCambarModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    qCWarning(spaceCambarModel) << "Invalid index in data()" << index.row() << rowCount();
    return {};
  }
  const CambarSpace& space = _spaces[static_cast<size_t>(index.row())];
  switch (role) {
    case SpaceId: return space.spaceId;
    case SpaceName: return space.spaceName;
    case IconSource: return space.iconSource;
    case PreviewSource: return space.previewSource;
    case HubId: return space.hubId;
    // Worked out on each read from the hub's connection status. The leading colons are needed
    // because inside orvo::desktop a plain desktop would name that namespace.
    case IsOnline: return ::desktop::videowall::model::isHubShownOnline(space.hubConnectionStatus);
    case PaginationToken: return space.paginationToken;
    default:
      qCWarning(spaceCambarModel) << "Invalid role:" << role;
      return {};
  }
}

QHash<int, QByteArray> SpacesCambarModel::roleNames() const {
  return {
      {SpaceId, "spaceId"}, {SpaceName, "spaceName"}, {IconSource, "iconSource"},
      {PreviewSource, "previewSource"}, {HubId, "hubId"}, {IsOnline, "isOnline"},
      {PaginationToken, "paginationToken"},
  };
}

// Linear search; -1 when no row has the id.
int SpacesCambarModel::rowOf(const QString& spaceId) const {
  for (size_t row = 0; row < _spaces.size(); ++row) {
    if (_spaces[row].spaceId == spaceId) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

// Drops unwanted rows, then puts the items in place from the top. From A, B, C, D to C, A, E: D
// and B are removed, C moves from row 1 to row 0, A is then already at row 1 and is only
// refreshed, and E is inserted at row 2.
void SpacesCambarModel::updateSpaceItems(const std::vector<CambarSpace>& items) {
  QSet<QString> wanted;
  for (const CambarSpace& item : items) {
    wanted.insert(item.spaceId);
  }
  // Goes from the last row up, so that a removal does not shift the rows still to be checked.
  for (int row = rowCount() - 1; row >= 0; --row) {
    if (!wanted.contains(_spaces[static_cast<size_t>(row)].spaceId)) {
      removeItems(row, row);
    }
  }
  // Rows 0 to placed - 1 already hold the first items in order; an id the list repeats is kept once.
  QSet<QString> seen;
  size_t placed = 0;
  for (const CambarSpace& item : items) {
    if (seen.contains(item.spaceId)) {
      continue;
    }
    seen.insert(item.spaceId);
    const int target = static_cast<int>(placed++);
    // The target may be one past the last row, as when an item is added at the end.
    if (static_cast<size_t>(target) < _spaces.size() && _spaces[static_cast<size_t>(target)].spaceId == item.spaceId) {
      _spaces[static_cast<size_t>(target)] = item;
      // An empty role list tells views that any role may have changed.
      Q_EMIT dataChanged(index(target), index(target), {});
      continue;
    }
    const int found = rowOf(item.spaceId);
    // A found row is always below the target here: the rows above it hold ids already placed, and
    // the target row itself was compared just before. Otherwise the id is new.
    if (found > target) {
      _spaces[static_cast<size_t>(found)] = item;
      beginMoveRows({}, found, found, {}, target);
      CambarSpace moved = std::move(_spaces[static_cast<size_t>(found)]);
      // Erasing at found leaves the target position as it was, since target is smaller.
      _spaces.erase(_spaces.begin() + found);
      _spaces.insert(_spaces.begin() + target, std::move(moved));
      endMoveRows();
    } else {
      beginInsertRows({}, target, target);
      _spaces.insert(_spaces.begin() + target, item);
      endInsertRows();
    }
  }
  if (_spaces.size() > placed) {
    beginRemoveRows({}, static_cast<int>(placed), rowCount() - 1);
    _spaces.resize(placed);
    endRemoveRows();
  }
  // Sent once at the end, even when the count is the same, so listeners do not see the counts in
  // between.
  Q_EMIT rowCountChanged(rowCount());
}

void SpacesCambarModel::removeItems(qint64 first, qint64 last) {
  if (first < 0 || last < first || last >= rowCount()) {
    qCWarning(spaceCambarModel) << "Invalid index";
    return;
  }
  beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
  // Both bounds are inclusive while erase takes an open end, hence the + 1: first 2 and last 4
  // remove three rows.
  _spaces.erase(_spaces.begin() + first, _spaces.begin() + last + 1);
  endRemoveRows();
}

void SpacesCambarModel::clearItems() {
  beginResetModel();
  _spaces.clear();
  endResetModel();
  Q_EMIT rowCountChanged(0);
}

}  // namespace orvo::desktop
