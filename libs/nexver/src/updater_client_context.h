#pragma once

#include "app_config.h"
#include "app_updater.h"
#include "ed25519.h"
#include "macos_package_installer.h"
#include "metadata_decompressor.h"
#include "metadata_serialization.h"
#include "qt_downloaders.h"
#include "update.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QString>

namespace Updates {

class UpdateCheckerImplFactory : public UpdateCheckerFactory
{
public:
  UpdateCheckerImplFactory(const AppConfig& config, UpdateMetadataDownloader& metadataDownloader,
                           const MetadataDecompressor& decompressor, const MetadataDeserializer& deserializer,
                           const PackageVerifier& packageVerifier);
  std::unique_ptr<UpdateChecker> createUpdateChecker(std::function<void(UpdatePtr)> onNewUpdate) const override;

private:
  const AppConfig& config;
  UpdateMetadataDownloader& metadataDownloader;
  const MetadataDecompressor& decompressor;
  const MetadataDeserializer& deserializer;
  const PackageVerifier& packageVerifier;
};

} // namespace Updates

// Owns every collaborator of one configured updater; shared by the configuration and its clients.
class UpdaterClientContext
{
public:
  UpdaterClientContext(Updates::AppConfig config, const QDir& installDirectory, const QString& appExecutableName,
                       const QDir& logsDirectory, const std::string& publicKey);
  UpdaterClientContext(const UpdaterClientContext&) = delete;
  UpdaterClientContext& operator=(const UpdaterClientContext&) = delete;

  Updates::AppConfig config;
  QNetworkAccessManager networkManager;
  Updates::GzipMetadataDecompressor decompressor;
  Updates::Ed25519::Ed25519SignatureVerifier signatureVerifier;
  Updates::PackageVerifierImpl packageVerifier;
  Updates::JsonMetadataDeserializer deserializer;
  Updates::QtMetadataDownloader metadataDownloader;
  Updates::QtUpdatePackageDownloader packageDownloader;
  Updates::PlatformPackageInstaller packageInstaller;
  Updates::UpdateCheckerImplFactory checkerFactory;
};
