#pragma once

#include "videowall/services/space_service/space_service.h"
#include "videowall/services/stream_cambar_service/cambar.h"
#include "videowall/stores/cam_bar/channels_cam_bar_store.h"

#include <qsyncable/qs_list_model.h>

#include <QMetaObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace orvo::desktop::videowall::v1::settings {
class PersistedSettings;
}

namespace desktop::videowall {

class ChannelPreviewService;

// The channels of one space as the camera bar lists them: one row per channel, under its recorder
// in Nvr mode and under its own camera otherwise, ordered and named by the grouping mode, filtered
// by name. Its factory feeds it the space's camera bar through update().
class MultiSpaceChannelsCamBarStore : public ChannelsCamBarStore {
  Q_OBJECT

public:
  // settings is the live persisted message, read only (the sizes of the channels' pictures).
  MultiSpaceChannelsCamBarStore(ChannelPreviewService* previewService,
                                const orvo::desktop::videowall::v1::settings::PersistedSettings* settings,
                                SpaceService* spaceService, AbstractStore* parent);
  ~MultiSpaceChannelsCamBarStore() override;

  // The space's camera bar changed.
  void update(const Cambar& cambar);

  QAbstractItemModel* getChannels() override;
  bool isChannelsNotFound() override;
  Q_INVOKABLE QObject* subscribeToPreview(QString edgeID, QString channelGUID) const override;
  Q_INVOKABLE QObject* createPlayerStore(QString edgeID, QString channelGUID) override;
  Q_INVOKABLE void setDragCursor(bool v) override;
  Q_INVOKABLE void toggleZombies() override;
  Q_INVOKABLE void setSectionState(QString section, bool collapse) override;
  Q_INVOKABLE void collapseAllSections() override;
  Q_INVOKABLE void expandAllSections() override;
  Q_INVOKABLE void addSectionToGrid(QString sectionName) override;
  QString spaceId() const override;
  void setSpaceId(QString id) override;
  void setGroupingMode(desktop::videowall::ChannelsGroupingModeClass::GroupingMode mode) override;
  GroupingMode groupingMode() const override;

private Q_SLOTS:
  void onFilterChanged();
  void onAvailableGroupingModesChanged();
  QVariantList preparePrimarySourceBasedChannels();

private:
  void updateData();
  void setData(const QVariantList& rows);
  void updateGroupModes();
  void pruneHiddenSections();
  void updateSpaceSubscription();
  void updateZombieAvailability();
  void addChannel(const Cambar::Channel& channel, const Cambar::VideoEdge& edge, const Cambar::Source& source,
                  bool isMonoChannel, QVariantList& rows) const;
  QSize aspectRatio(const QString& edgeId, const QString& channelId) const;

  QString _spaceId;
  ChannelPreviewService* _previewService;
  QSListModel _channels;
  const orvo::desktop::videowall::v1::settings::PersistedSettings* _settings;
  SpaceService* _spaceService;
  std::shared_ptr<SpaceSubscription> _spaceSubscription;
  QMetaObject::Connection _spaceUpdated;
  GroupingMode _storedGroupingMode = GroupingMode::Rooms;
  Cambar _cambar;
  // Keys the cloud listed twice, told once each: rows are rebuilt at every change.
  QSet<QString> _duplicateKeysTold;
  // Override cursors this store pushed and has not popped yet; its destructor pops them, since a
  // store can go while a drag holds its cursor.
  int _dragCursors = 0;
};

}  // namespace desktop::videowall
