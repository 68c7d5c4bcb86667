#pragma once

#include <QObject>

#include <memory>

namespace desktop::videowall {

class WindowContentStore;

// One window that shows a content store and can be given another one while it is open.
class ReusableWindow : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Shows store, creating the window when it is closed; a null store closes the window.
  virtual void open(std::shared_ptr<WindowContentStore> store) = 0;
  // Removes the window (through the event loop) and releases the content store.
  virtual void close() = 0;
  // Null while nothing is shown.
  virtual WindowContentStore* contentStore() const = 0;
};

}  // namespace desktop::videowall
