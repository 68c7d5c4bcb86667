#pragma once

#include "nexver/nexver_export.h"

#include <QDir>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <memory>

class UpdaterClientContext;

// The application's updater settings and the object graph built from them. Build it on the thread
// that will use the clients, after the QCoreApplication exists. Invalid for good when building failed.
class NEXVER_EXPORT UpdaterClientConfig : public QObject
{
  Q_OBJECT

public:
  // publicKey: Base64 of the 32-byte Ed25519 key that signs the update metadata. headers: extra
  // request headers of the metadata download. tempDirectory: where packages are downloaded; the
  // updater empties it only when it created it itself, and a default QDir (the working directory)
  // makes the configuration invalid.
  UpdaterClientConfig(const QVersionNumber& currentVersion, const QDir& installDirectory,
                      const QString& appExecutableName, const QUrl& baseUpdateUrl, const QDir& tempDirectory,
                      const QDir& logsDirectory, const QString& publicKey, const QMap<QString, QString>& headers);
  ~UpdaterClientConfig() override;

  bool isValid() const;
  std::shared_ptr<UpdaterClientContext> context() const;

private:
  std::shared_ptr<UpdaterClientContext> context_;
};
