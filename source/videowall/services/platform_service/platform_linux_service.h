#pragma once

#include "i_platform_service.h"

#include <QList>

namespace desktop::videowall {

class QuitSignalNotifier;

// The platform service on Linux. There is no Dock and no activation policy here; what remains is
// the scheduling class of the main thread and of the first window's render thread, Qt Quick's
// native text rendering, and SIGTERM/SIGINT ending the event loop with exit code 0.
class PlatformLinuxService : public IPlatformService {
  Q_OBJECT

public:
  explicit PlatformLinuxService(QObject* parent);

  void init(const boost::property_tree::ptree& configuration) override;
  // Restores the default handling of SIGTERM and SIGINT.
  void shutdown() override;

  // The desktop's FileManager1 service selects the file; without one the folder is opened.
  void revealFile(const QString& absoluteFilePath) override;
  void onWindowStoreCreated(QObject* windowStore) override;
  void onWindowCreated(QObject* window) override;

private:
  void onWindowStoreDestroyed(QObject* windowStore);
  void onWindowDestroyed(QObject* window);

  QuitSignalNotifier* _quitSignals = nullptr;
  QList<QObject*> _windowStores;
  QList<QObject*> _windows;
};

}  // namespace desktop::videowall
