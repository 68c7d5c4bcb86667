#pragma once

#include "nexver/nexver_export.h"
#include "nexver/updater_client_config.h"

#include <QObject>
#include <QString>

#include <memory>

class UpdaterClientPrivate;

// Checks for, downloads, verifies and installs updates of the application. Use it on the thread that
// built its configuration; that thread must run a Qt event loop.
class NEXVER_EXPORT UpdaterClient : public QObject
{
  Q_OBJECT

public:
  explicit UpdaterClient(const UpdaterClientConfig& config);
  ~UpdaterClient() override;

  // Starts one check; a verified newer package ends in updateAvailable.
  void checkForUpdates();
  // Installs the downloaded, verified update; true when the installer reports success.
  bool installUpdate();
  // Cancels a running check or package download.
  void stop();

Q_SIGNALS:
  void updateAvailable(const QString& version);

private:
  std::unique_ptr<UpdaterClientPrivate> d;
};
