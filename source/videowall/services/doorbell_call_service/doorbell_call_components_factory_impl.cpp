#include "videowall/services/doorbell_call_service/doorbell_call_components_factory_impl.h"

#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"
#include "videowall/services/doorbell_call_service/q_media_player_call_ringer.h"
#include "videowall/services/store_context_service/store_context_service.h"
#include "videowall/services/window_service/window_service.h"
#include "videowall/stores/events/doorbell_call_content_store_impl.h"

#include <QUrl>

#include <utility>

namespace desktop::videowall {

namespace {
const QUrl kNotificationUrl(QStringLiteral("qrc:/qt/qml/videowall/views/doorbell_call/DoorbellCallNotification.qml"));
const QUrl kCallWindowUrl(QStringLiteral("qrc:/qt/qml/videowall/views/doorbell_call/DoorbellCallWindow.qml"));
}  // namespace

DoorbellCallComponentsFactoryImpl::DoorbellCallComponentsFactoryImpl(
    WindowService& windowService, StoreContextService& storeContextService,
    MultiSpaceVideoWallService& videoWallService, std::shared_ptr<QmlComponentCreator> componentCreator)
    : _windowService(windowService),
      _storeContextService(storeContextService),
      _videoWallService(videoWallService),
      _componentCreator(std::move(componentCreator)) {}

std::unique_ptr<SimpleWindow> DoorbellCallComponentsFactoryImpl::createCallNotification(
    std::shared_ptr<DoorbellCallContentStore> store) {
  return _windowService.createSimpleWindow(kNotificationUrl, std::move(store));
}

std::shared_ptr<DoorbellCallContentStore> DoorbellCallComponentsFactoryImpl::createCallContentStore(
    const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId,
    const std::string& deviceName) {
  const QString space = QString::fromStdString(spaceId);
  const QString edge = QString::fromStdString(videoEdgeId);
  const QString channel = QString::fromStdString(channelId);
  auto repository = std::make_shared<PlayerSourcesRepositoryMultiSpace>(&_videoWallService, space, edge, channel);
  return std::make_shared<DoorbellCallContentStoreImpl>(std::move(repository), space.toStdString(), edge, channel,
                                                        QString::fromStdString(deviceName),
                                                        _storeContextService.getStoreContext());
}

std::unique_ptr<SimpleWindow> DoorbellCallComponentsFactoryImpl::createCallWindow(
    std::shared_ptr<DoorbellCallContentStore> store) {
  return _windowService.createSimpleWindow(kCallWindowUrl, std::move(store));
}

std::unique_ptr<CallRinger> DoorbellCallComponentsFactoryImpl::createCallRinger() {
  return std::make_unique<QMediaPlayerCallRinger>(nullptr);
}

}  // namespace desktop::videowall
