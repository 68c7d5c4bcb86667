#include "updater_client_context.h"

#include "log.h"

#include <QCoreApplication>

namespace Updates {

UpdateCheckerImplFactory::UpdateCheckerImplFactory(const AppConfig& config,
                                                   UpdateMetadataDownloader& metadataDownloader,
                                                   const MetadataDecompressor& decompressor,
                                                   const MetadataDeserializer& deserializer,
                                                   const PackageVerifier& packageVerifier)
    : config(config),
      metadataDownloader(metadataDownloader),
      decompressor(decompressor),
      deserializer(deserializer),
      packageVerifier(packageVerifier)
{
}

std::unique_ptr<UpdateChecker> UpdateCheckerImplFactory::createUpdateChecker(
    std::function<void(UpdatePtr)> onNewUpdate) const
{
  return std::make_unique<UpdateCheckerImpl>(config, metadataDownloader, decompressor, deserializer,
                                             packageVerifier, std::move(onNewUpdate));
}

} // namespace Updates

UpdaterClientContext::UpdaterClientContext(Updates::AppConfig appConfig, const QDir& installDirectory,
                                           const QString& appExecutableName, const QDir& logsDirectory,
                                           const std::string& publicKey)
    : config(std::move(appConfig)),
      networkManager(),
      decompressor(),
      signatureVerifier(publicKey),
      packageVerifier(),
      deserializer(signatureVerifier),
      metadataDownloader(networkManager, config.requestHeaders),
      packageDownloader(networkManager),
      packageInstaller(config, installDirectory, appExecutableName, logsDirectory),
      checkerFactory(config, metadataDownloader, decompressor, deserializer, packageVerifier)
{
  if (QCoreApplication::instance() == nullptr)
    NEXVER_LOG(warning,
               "UpdaterClientContext is created while QCoreApplication is not initialized. This leads to improper "
               "QNetworkAccessManager initialization and may cause issues with network operations.");
}
