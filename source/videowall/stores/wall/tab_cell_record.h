#pragma once

#include "grid_cell_type.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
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

}  // namespace desktop::videowall::tab_cell
