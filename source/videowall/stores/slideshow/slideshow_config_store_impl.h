#pragma once

#include "videowall/components/utils/delay_executor.h"
#include "videowall/services/slideshow_service/slideshow_service.h"
#include "videowall/services/stream_cambar_service/cam_bar_subscription.h"
#include "videowall/stores/slideshow/slideshow_config_store.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <qsyncable/qs_list_model.h>

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace desktop::videowall {

class ChannelPreviewService;
class StreamCambarService;
class TabsService;

// One channel offered in the channel picker, from the camera bar of the selected space.
struct SlideshowChannel {
  QString edgeId;
  QString channelGuid;
  QString spaceId;
  QString name;
  QString groupName;
  QString edgeType;
  QString edgeColor;
  QString spaceName;
  QString roomName;
  bool isChecked = false;
  bool hasAccessToLive = true;
};

// The slideshow editor: the frames as rows of a list model, the layouts and the channels of the
// selected space to pick from, and saving through the slideshow service. A channel is known here
// by its GUID, video-edge id and space id written one after the other.
class SlideshowConfigStoreImpl : public SlideshowConfigStore {
  Q_OBJECT

public:
  SlideshowConfigStoreImpl(TabsService* tabsService, SlideshowService* slideshowService,
                           StreamCambarService* camBarService, ChannelPreviewService* previewService,
                           std::chrono::milliseconds delay, AbstractStore* parent);
  ~SlideshowConfigStoreImpl() override;

  Q_INVOKABLE void addTab(const QVariantMap& newData) override;
  Q_INVOKABLE void removeTab(const QString& id) override;
  Q_INVOKABLE void applyTabs() override;
  Q_INVOKABLE void discardTabChanges() override;
  Q_INVOKABLE void discardChannelsChanges() override;
  Q_INVOKABLE void setLayoutsFilter(const QString& filter) override;
  Q_INVOKABLE void setChannelsFilter(const QString& filter) override;
  Q_INVOKABLE void setSpacesFilter(const QString& filter) override;
  Q_INVOKABLE QString saveSlideshow(const QVariantMap& data) override;
  Q_INVOKABLE bool tabsHasChanges() const override;
  Q_INVOKABLE QObject* subscribeToPreview(QString edgeID, QString channelGUID, QString spaceId) const override;
  Q_INVOKABLE int channelsInSpace(const QString& spaceId) const override;
  Q_INVOKABLE bool isSectionFullyChecked(const QString& sectionName) const override;
  Q_INVOKABLE void toggleSectionSelection(const QString& sectionName, const QString& spaceId) override;
  Q_INVOKABLE void toggleChannelSelection(const QString& channelId, const QString& spaceId) override;
  Q_INVOKABLE void selectSpace(const QString& spaceId) override;

  QAbstractListModel* getChannelsToSelect() override;
  QVariantList getLayoutsToSelect() const override;
  QString slideshowId() const override;
  QAbstractListModel* getSlideshowData() override;
  ISpacesCamBarStore* getSpacesStore() const override;
  void setSlideshow(const SlideshowService::Slideshow& slideshow) override;

private:
  using Tab = orvo::desktop::videowall::v1::types::Tab;
  using Subscriptions = QHash<QString, std::shared_ptr<CamBarSubscription>>;

  void setupSlideshowData();
  void prepareReferenceData();
  void updateTabsCounter();
  void prepareSelectedSpaces();
  void subscribeFrameSpace(const QString& spaceId);
  void updateSlideshowChannels(const CamBarSubscription& subscription);
  void updateLoadingState();
  void updateTabsHasChanges();
  void applySlideshowData();
  void updateSlideshowDataIfNeeded();
  void patchSlideshowData(const QVariantList& rows);
  // The row as it reads after the frames' names and zombie marks; none for a row of unknown kind.
  std::optional<QVariantMap> refreshedRow(const QVariantMap& row, const QHash<QString, SlideshowTab>& frames) const;
  QVariantMap channelToMap(const SlideshowChannel& channel) const;
  QVariantMap convertTabToMap(const Tab& tab) const;
  QVariantMap convertTabToMap(const SlideshowTab& frame) const;
  QVariantMap channelToTabMap(const SlideshowTab& frame) const;
  bool isChannelChecked(const SlideshowChannel& channel) const;
  bool isTabChecked(const QString& id) const;
  bool isChannelZombie(const std::string& edgeId, const std::string& channelGuid, const std::string& spaceId) const;
  // Marks the rows with these ids; gives the sections they belong to.
  QSet<QString> setChannelsChecked(const QSet<QString>& ids, bool checked);

  QString _selectedSpaceId;
  bool _tabsHasChanges = false;
  // One delay per filter: text typed into one field is not dropped by typing into another.
  utils::DelayExecutor* _layoutsFilterDelay;
  utils::DelayExecutor* _channelsFilterDelay;
  utils::DelayExecutor* _spacesFilterDelay;
  QList<QPair<QString, QString>> _referenceTabs;
  QVariantList _appliedRows;
  QVariantList _spaceSnapshot;
  QSListModel _slideshowData;
  QSListModel _channelsToSelect;
  SlideshowService::Slideshow _slideshow;
  TabsService* _tabsService;
  SlideshowService* _slideshowService;
  StreamCambarService* _camBarService;
  ChannelPreviewService* _previewService;
  ISpacesCamBarStore* _spacesStore = nullptr;
  std::shared_ptr<CamBarSubscription> _selectedSubscription;
  QMetaObject::Connection _selectedConnection;
  std::optional<Subscriptions> _frameSpaces;
};

}  // namespace desktop::videowall
