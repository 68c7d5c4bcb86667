#pragma once

#include "simple_window.h"

#include <QUrl>
#include <QWindow>

#include <memory>

namespace desktop::videowall {

class IPlatformService;
class QmlComponentCreator;

// A window made from the QML file at url whose root is a window, bound to store as windowRootStore.
class SimpleWindowImpl : public SimpleWindow {
  Q_OBJECT

public:
  SimpleWindowImpl(IPlatformService& platformService, QmlComponentCreator& creator, const QUrl& url,
                   std::shared_ptr<QObject> store, QObject* parent);
  ~SimpleWindowImpl() override;

  // Whether the window was made.
  bool isValid() const;
  void close() override;

private:
  std::shared_ptr<QObject> _store;
  std::unique_ptr<QWindow> _window;
};

}  // namespace desktop::videowall
