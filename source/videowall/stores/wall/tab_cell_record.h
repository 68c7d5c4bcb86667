#pragma once

#include "grid_cell_type.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The cell records of a tab store's cells model: their keys and the values of an empty cell.
namespace desktop::videowall::tab_cell {

inline const QString kId = QStringLiteral("id");
inline const QString kVideoEdgeId = QStringLiteral("videoEdgeID");
inline const QString kChannelGuid = QStringLiteral("channelGUID");
inline const QString kSpaceId = QStringLiteral("spaceID");
inline const QString kRowSpan = QStringLiteral("rowSpan");
inline const QString kColumnSpan = QStringLiteral("columnSpan");
inline const QString kType = QStringLiteral("type");
inline const QString kPlayerStore = QStringLiteral("playerStore");
inline const QString kCellPreviewAspectRatio = QStringLiteral("cellPreviewAspectRatio");
inline const QString kCellPreviewSource = QStringLiteral("cellPreviewSource");

inline const QSize kDefaultAspectRatio{14, 9};

inline QStringList cellRoleNames() {
  return {kId,   kVideoEdgeId, kChannelGuid, kSpaceId, kRowSpan, kColumnSpan, kType, kPlayerStore,
          kCellPreviewAspectRatio, kCellPreviewSource};
}

// What a cell without a player store shows; QML tells it from a store by the missing objectName.
inline QVariant placeholder() {
  return QVariantMap{{QStringLiteral("visibility"), QStringLiteral("windowed")}};
}

inline QString newCellId() {
  return QUuid::createUuid().toString(QUuid::WithBraces);
}

// A cell that shows nothing: no ids, no player store; its spans are not among these keys.
inline QVariantMap emptyCellRecord() {
  return {{kId, newCellId()},
          {kVideoEdgeId, QString()},
          {kChannelGuid, QString()},
          {kSpaceId, QString()},
          {kCellPreviewSource, QString()},
          {kPlayerStore, placeholder()},
          {kCellPreviewAspectRatio, kDefaultAspectRatio},
          {kType, QVariant::fromValue(GridCellType::Type::Empty)}};
}

// All three ids set.
inline bool isChannelRecord(const QVariantMap& record) {
  return !record.value(kVideoEdgeId).toString().isEmpty() && !record.value(kChannelGuid).toString().isEmpty() &&
         !record.value(kSpaceId).toString().isEmpty();
}

inline QString channelKey(const QString& edgeId, const QString& channelId) {
  return edgeId + QLatin1Char('_') + channelId;
}

// The channel key of a channel record; empty for any other record. A record's `id` is the cell's own:
// a tab from the desktop application may show one channel in several cells.
inline QString keyOf(const QVariantMap& record) {
  if (!isChannelRecord(record)) {
    return {};
  }
  return channelKey(record.value(kVideoEdgeId).toString(), record.value(kChannelGuid).toString());
}

// The positions of the channel records that show the channel of key, in list order: every walk over a
// key's cells takes them all.
inline QList<int> recordsOf(const QVariantList& records, const QString& key) {
  QList<int> positions;
  for (qsizetype i = 0; i < records.size(); ++i) {
    if (keyOf(records[i].toMap()) == key) {
      positions.append(static_cast<int>(i));
    }
  }
  return positions;
}

}  // namespace desktop::videowall::tab_cell
