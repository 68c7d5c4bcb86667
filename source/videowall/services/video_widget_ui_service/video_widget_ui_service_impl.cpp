/*
 * Turns each open request into a new content store shown in one reusable window. A request first
 * builds and wires the store, then hands ownership to the window, and last reaches the store again
 * through a weak pointer to start playback. Multi-space stores can also close the window through
 * their signals, while third-party camera stores are not connected to it.
 */
#include "video_widget_ui_service_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/services/store_context_service/store_context_service.h"
#include "videowall/services/window_service/reusable_window.h"
#include "videowall/services/window_service/window_service.h"
#include "videowall/stores/video_widget/video_widget_multi_space_content_store.h"
#include "videowall/stores/video_widget/video_widget_third_party_content_store.h"

#include <QQmlContext>
#include <QTimer>

#include <stdexcept>

namespace desktop::videowall {

VideoWidgetUIServiceImpl::VideoWidgetUIServiceImpl(WindowService& windowService,
                                                   StoreContextService* storeContextService,
                                                   MultiSpaceVideoWallService* multiSpaceVideoWallService,
                                                   QQmlEngine* engine, QObject* parent)
    : VideoWidgetUIService(parent),
      _storeContextService(storeContextService),
      _multiSpaceVideoWallService(multiSpaceVideoWallService),
      _window(windowService.createReusableWindow(true)),
      _engine(engine) {
  VIDEOWALL_CHECK(_storeContextService, "Store context service is null");
  VIDEOWALL_CHECK(_multiSpaceVideoWallService, "Multi-space video-wall service is null");
  // The window is created in the initializer list, before the checks in this body run.
  if (!_window) {
    throw std::invalid_argument("Content window is null");
  }
}

// Defined here because the header only forward-declares ReusableWindow, and the unique_ptr needs
// the complete type to delete it.
VideoWidgetUIServiceImpl::~VideoWidgetUIServiceImpl() = default;

void VideoWidgetUIServiceImpl::shutdown() {
  closeWindow();
}

void VideoWidgetUIServiceImpl::closeWindow() {
  _window->close();
}

void VideoWidgetUIServiceImpl::openLive(const QSourceId& primary, const QSourceId& start) {
  showVideoWidgetStore();
  // Empty if the window did not keep the store, and the request then ends here. Otherwise the
  // local share keeps the store alive through the call, even if an error in it closes the window.
  if (const auto store = _currentVideoWidgetStore.lock()) {
    store->openLive(primary, start);
  }
}

void VideoWidgetUIServiceImpl::openArchive(const QSourceId& primary, const QSourceId& start,
                                           long long startTimestamp) {
  showVideoWidgetStore();
  if (const auto store = _currentVideoWidgetStore.lock()) {
    store->openArchive(primary, start, startTimestamp);
  }
}

void VideoWidgetUIServiceImpl::openRtsp(const std::string& cameraName, const std::string& url) {
  showCameraStore();
  // Looks at the camera store only; the weak pointer to a video-widget store shown earlier plays
  // no part here.
  if (const auto store = _currentCameraStore.lock()) {
    store->openRtsp(QString::fromStdString(cameraName), QString::fromStdString(url));
  }
}

void VideoWidgetUIServiceImpl::openEzviz(const std::string& cameraName, const EzvizStreamData& data) {
  showCameraStore();
  if (const auto store = _currentCameraStore.lock()) {
    store->openEzviz(QString::fromStdString(cameraName), data);
  }
}

void VideoWidgetUIServiceImpl::showVideoWidgetStore() {
  auto store = std::make_shared<VideoWidgetMultiSpaceContentStore>(_multiSpaceVideoWallService,
                                                                    _storeContextService->getStoreContext());
  // Done before the window gets the store, so that the QML context is in place by the time the
  // store is shown.
  giveRootContext(store.get());
  // Connected before openLive or openArchive is called on the store, so an error raised during
  // that call already closes the window.
  connect(store.get(), &VideoWidgetMultiSpaceContentStore::errorOccurred, this,
          &VideoWidgetUIServiceImpl::closeWindowForStore);
  connect(store.get(), &VideoWidgetMultiSpaceContentStore::videoWidgetStateChanged, this,
          &VideoWidgetUIServiceImpl::onVideoWidgetStateChanged);
  // Has to come before the move below, which leaves the local pointer empty.
  _currentVideoWidgetStore = store;
  _window->open(std::move(store));
}

void VideoWidgetUIServiceImpl::showCameraStore() {
  auto store = std::make_shared<VideoWidgetThirdPartyContentStore>(_storeContextService->getStoreContext());
  giveRootContext(store.get());
  // Its failures stay in its own view: the window remains open.
  _currentCameraStore = store;
  _window->open(std::move(store));
}

void VideoWidgetUIServiceImpl::giveRootContext(QObject* store) const {
  // The QPointer turns null when the engine is destroyed, and a null engine may also be passed in;
  // the store then goes without a context.
  if (_engine) {
    QQmlEngine::setContextForObject(store, _engine->rootContext());
  }
}

void VideoWidgetUIServiceImpl::onVideoWidgetStateChanged(PlayerStateClass::PlayerState state) {
  // Other states leave the window open.
  if (state == PlayerStateClass::kRemoved) {
    closeWindowForStore();
  }
}

void VideoWidgetUIServiceImpl::closeWindowForStore() {
  // The store is in the middle of its own signal: it is released only once that has returned.
  if (auto store = _currentVideoWidgetStore.lock()) {
    // The lambda has an empty body and exists to hold a strong share; the zero timer fires on a
    // later pass of the event loop and then drops it.
    QTimer::singleShot(0, this, [store = std::move(store)] {});
  }
  // Comes after the share is taken: the window may hold the last other one, and closing first
  // could destroy the store while it is still emitting.
  closeWindow();
}

}  // namespace desktop::videowall
