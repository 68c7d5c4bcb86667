#pragma once

#include "videowall/services/space_list_service/cambar_space.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <vector>

namespace orvo::desktop {

// The window of the spaces list that is in memory, in display order, each space id at most once.
class SpacesCambarModel : public QAbstractListModel {
  Q_OBJECT

public:
  enum Role {
    SpaceId = Qt::UserRole + 1,
    SpaceName,
    IconSource,
    PreviewSource,
    HubId,
    IsOnline,
    PaginationToken,
  };

  explicit SpacesCambarModel(QObject* parent = nullptr);

  Q_INVOKABLE int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Makes the rows equal to items, in that order, with the fewest inserts, removes and moves.
  void updateSpaceItems(const std::vector<CambarSpace>& items);
  // Rows first to last, or nothing and a warning when they are not all rows of the model.
  void removeItems(qint64 first, qint64 last);
  void clearItems();

Q_SIGNALS:
  void rowCountChanged(int size);

private:
  int rowOf(const QString& spaceId) const;

  std::vector<CambarSpace> _spaces;
};

}  // namespace orvo::desktop
