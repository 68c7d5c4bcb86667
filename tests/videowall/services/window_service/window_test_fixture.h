/*
 * Builds the service under test with real QML loading and fake surroundings. A request for a
 * window goes from the service through the counting creator to the real creator and its engine,
 * while notifications end up in the platform fake. Derived fixtures release their windows before
 * calling the base TearDown, which then flushes pending deletions.
 */
#pragma once

#include "counting_component_creator.h"
#include "fake_platform_service.h"
#include "videowall/qml_components/qml_component_creator_impl.h"
#include "videowall/services/window_service/qml_reusable_window.h"
#include "videowall/services/window_service/window_service_impl.h"
#include "videowall/stores/framework/window_content_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace desktop::videowall::test {

// A window service over a real QML engine and component creator, with a recording platform service.
class WindowServiceFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // SetUpTestSuite runs for each suite that uses the fixture, so the flag keeps this
    // process-wide setup to one run. The graphics API has to be chosen before the first Qt Quick
    // window is rendered.
    static std::once_flag once;
    std::call_once(once, [] {
      // Windows shown offscreen render without a GPU.
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
      qmlRegisterTypesAndRevisions<AbstractStore, WindowContentStore, QmlReusableWindow>("videowall", 1);
    });
  }

  void TearDown() override { runDeferredDeletes(); }

  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::shared_ptr<WindowContentStore> makeStore(const QString& titleKey) {
    auto store = std::make_shared<WindowContentStore>(_context);
    store->setTitleKey(titleKey);
    return store;
  }

  // Members are destroyed in reverse order, so the service and both creators go before the engine
  // they use.
  QQmlEngine engine;
  QmlComponentCreatorImpl realCreator{engine};
  std::shared_ptr<CountingComponentCreator> creator = std::make_shared<CountingComponentCreator>(realCreator);
  FakePlatformService platform{nullptr};
  WindowServiceImpl service{platform, creator, nullptr};

private:
  FakeUserSettingsService _settings{nullptr};
  std::shared_ptr<StoreContext> _context = std::make_shared<StoreContext>(&_settings, Application::kVideoWallApp);
};

}  // namespace desktop::videowall::test
