/*
 * Starts one metadata download at a time and judges the result when it arrives: decompress,
 * validate, compare versions, then either report an update or clear the temporary directory.
 * Failures on the way are logged and end the check without a report.
 */
#include "update_checker.h"

#include "log.h"
#include "temp_directory.h"
#include "url_scheme.h"

namespace Updates {

UpdateCheckerImpl::UpdateCheckerImpl(const AppConfig& config, UpdateMetadataDownloader& metadataDownloader,
                                     const MetadataDecompressor& decompressor,
                                     const MetadataDeserializer& deserializer, const PackageVerifier& packageVerifier,
                                     std::function<void(UpdatePtr)> onNewUpdate)
    : config(config),
      metadataDownloader(metadataDownloader),
      decompressor(decompressor),
      deserializer(deserializer),
      packageVerifier(packageVerifier),
      onNewUpdateCallback(std::move(onNewUpdate))
{
}

UpdateCheckerImpl::~UpdateCheckerImpl()
{
  // The session's callback captures this object, so the download must end before the members it
  // uses are destroyed.
  stop();
  onNewUpdateCallback = nullptr;
}

void UpdateCheckerImpl::checkForUpdates()
{
  // A request made during a running check is dropped, not queued.
  if (metadataSession)
    return;
  const std::string url = config.baseUpdateUrl + UPDATE_METADATA_FILENAME;
  NEXVER_LOG(debug, "Checking update using url ", loggableUrl(url));
  metadataSession = metadataDownloader.createMetadataDownloadSession();
  metadataSession->startDownloading(url, [this](const Buffer& data) { onMetadataDownloaded(data); });
}

void UpdateCheckerImpl::stop()
{
  if (!metadataSession)
    return;
  // The Qt session answers with an empty buffer before abort returns, so onMetadataDownloaded has
  // then already taken and destroyed it; the reset covers a session that stays silent.
  metadataSession->abort();
  metadataSession.reset();
}

void UpdateCheckerImpl::onMetadataDownloaded(const Buffer& data)
{
  // Idle again from here on; the session goes when this handler returns.
  const std::unique_ptr<UpdateMetadataDownloader::DownloadSession> session = std::move(metadataSession);
  // Empty stands for a failed download and for one ended by stop().
  if (data.empty()) {
    NEXVER_LOG(warning, "Metadata download failed");
    return;
  }
  try {
    const MetadataPtr metadata = deserializer.validateAndDeserialize(decompressor.decompress(data));
    if (!metadata) {
      NEXVER_LOG(warning, "Failed to validate and deserialize metadata");
      return;
    }
    // An equal version is not newer: 1.2.0 offered to 1.2.0 counts as up to date.
    if (!(metadata->versionNumber() > config.currentVersion)) {
      NEXVER_LOG(info, "App is up to date");
      // With nothing to install, a package left from an earlier update has no further use.
      cleanupTempDir();
      return;
    }
    NEXVER_LOG(info, "Found a new update: ", metadata->versionNumber().toString());
    onNewUpdateCallback(std::make_shared<UpdateImpl>(config, packageVerifier, metadata));
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Error during metadata processing: ", e.what());
  }
}

void UpdateCheckerImpl::cleanupTempDir()
{
  std::error_code error;
  removeOwnedTempDirectory(config.tempDir, error);
  if (error)
    NEXVER_LOG(error, "Unable to cleanup temporary directory: ", error.message());
}

} // namespace Updates
