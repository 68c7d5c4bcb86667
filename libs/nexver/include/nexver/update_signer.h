#pragma once

#include "nexver/nexver_export.h"

#include <QFileInfo>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVersionNumber>

// The publishing side: key pairs, signed metadata for a package, and the client's own check of a
// package against its metadata. Failures are logged and reported by the result.
class NEXVER_EXPORT UpdateSigner : public QObject
{
  Q_OBJECT

public:
  UpdateSigner() = default;

  // (public, private) Base64 key texts; two null strings after a failure.
  static QPair<QString, QString> generateSigningKeyPubPriv();
  static bool signUpdate(const QFileInfo& package, const QString& privateKey, const QVersionNumber& version,
                         const QString& versionString, const QFileInfo& metadataFile);
  static bool validateUpdate(const QFileInfo& package, const QString& publicKey, const QFileInfo& metadataFile);
};

// The updater program's place inside every package archive.
inline constexpr const char* UPDATER_ARCHIVE_PATH = "desktop_cpp_modules/Updater.exe";
