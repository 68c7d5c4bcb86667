#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/slideshow_service/slideshow_service.h"
#include "videowall/stores/slideshow/slideshow_store.h"

#include <qsyncable/qs_list_model.h>

#include <QHash>
#include <QMetaObject>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace desktop::videowall {

class TabsService;

// The slideshow store of a window over the slideshow service: the list of slideshows, the
// current one, the wall mode, the switch timer and the editor of the current slideshow. Towards
// Qt and QML it is a SlideshowStore: it adds nothing to the meta-object.
class SlideshowMultispaceStoreImpl : public SlideshowStore {
public:
  SlideshowMultispaceStoreImpl(SlideshowService* slideshowService, TabsService* tabsService,
                               MultiSpaceVideoWallService* videoWallService, AbstractStore* parent);
  ~SlideshowMultispaceStoreImpl() override;

  void resetSlideshow() override;
  void deleteSlideshow(QString id) override;
  bool selectSlideshow(QString id) override;
  void openSlideshow(QString id) override;
  void closeWallMode() override;
  void enterSlideshowMode() override;
  void closeSlideshowMode() override;
  QString getId() const override;
  QString getName() const override;
  void start() override;
  void stop() override;
  void suspend() override;
  void setInterval(int interval) override;
  QObject* subscribeToPreview(QString edgeID, QString channelGUID) const override;
  QVariantList getChannelsToSelect() const override;
  QVariantList getLayoutsToSelect() const override;
  QList<SlideshowTab> getSideshowTabs() override;
  QAbstractListModel* getSlideshows() override;
  QAbstractListModel* getSlideshowData() override;
  SlideshowConfigStore* getConfigStore() override;
  void cacheTab(QString id) override;

  // Connected while in slideshow mode.
  void updateSlideshows();
  void onIsVideoWallModeChanged();
  void onUpdateInterval(int interval);

private:
  using ChannelCache = QHash<QString, std::shared_ptr<MultiSpaceVideoWallSubscription>>;

  void setSlideshow(const SlideshowService::Slideshow& slideshow);
  void cacheChannels(const QString& id);
  void disconnectServices();

  QTimer _timer;
  std::vector<SlideshowService::Slideshow> _slideshows;
  SlideshowService::Slideshow _current;
  QSListModel _slideshowsModel;
  SlideshowService* _slideshowService;
  TabsService* _tabsService;
  MultiSpaceVideoWallService* _videoWallService;
  // A QObject child of this store as well; deleted by the store at once when replaced.
  SlideshowConfigStore* _configStore = nullptr;
  // Created by the first insertion, dropped as a whole.
  std::optional<ChannelCache> _channelCache;
  std::array<QMetaObject::Connection, 4> _serviceConnections;
};

}  // namespace desktop::videowall
