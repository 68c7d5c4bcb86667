#pragma once

#include "reusable_window.h"
#include "videowall/stores/framework/window_content_store.h"

#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>

namespace desktop::videowall {

class IPlatformService;
class QmlComponentCreator;

// The reusable window as a ContentWindow of the application's QML module, which reaches this object
// as windowRootContext and shows its content store's own view.
class QmlReusableWindow : public ReusableWindow {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("QmlReusableWindow is not creatable")
  Q_PROPERTY(desktop::videowall::WindowContentStore* contentStore READ contentStore NOTIFY contentStoreChanged)
  Q_PROPERTY(bool isMaximizable READ isMaximizable CONSTANT)

public:
  // A null creator is a programming error and ends the program.
  QmlReusableWindow(IPlatformService& platformService, std::shared_ptr<QmlComponentCreator> creator,
                    bool isMaximizable, QObject* parent);
  ~QmlReusableWindow() override;

  void open(std::shared_ptr<WindowContentStore> store) override;
  Q_INVOKABLE void close() override;
  WindowContentStore* contentStore() const override;
  bool isMaximizable() const;

signals:
  void contentStoreChanged();

private:
  void createWindow();

  IPlatformService& _platformService;
  std::shared_ptr<QmlComponentCreator> _creator;
  const bool _isMaximizable;
  // Shared with whoever made the store; the window may hold the last share.
  std::shared_ptr<WindowContentStore> _contentStore;
  // The ContentWindow instance; null while the window is closed.
  std::unique_ptr<QObject> _window;
};

}  // namespace desktop::videowall
