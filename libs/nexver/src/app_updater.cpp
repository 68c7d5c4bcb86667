/*
 * Runs the update cycle as a chain of callbacks. A check hands its find to onNewUpdate, which
 * either announces a package that is already complete or clears the temporary directory and starts
 * a download, whose end arrives in onPackageDownloaded. The observer hears of an update only when
 * its ready() holds, and installUpdate asks ready() again before installing. A non-null
 * downloadSession also serves as the mark of a running download.
 */
#include "app_updater.h"

#include "filesystem.h"
#include "log.h"
#include "temp_directory.h"

namespace Updates {

AppUpdater::AppUpdater(const AppConfig& config, const UpdateCheckerFactory& checkerFactory,
                       UpdatePackageDownloader& packageDownloader, PackageInstaller& packageInstaller,
                       AppUpdaterObserver& observer)
    : config(config), packageDownloader(packageDownloader), packageInstaller(packageInstaller), observer(observer)
{
  // The callback captures `this`, so the checker must not outlive this object.
  updateChecker = checkerFactory.createUpdateChecker([this](UpdatePtr update) { onNewUpdate(std::move(update)); });
}

AppUpdater::~AppUpdater()
{
  // Comes first because aborting a download calls onPackageDownloaded, which still uses the
  // members released below.
  stop();
  currentUpdate.reset();
  updateChecker.reset();
}

void AppUpdater::checkForUpdates()
{
  // Only a package download blocks a new check here; a check still running is left to the checker.
  if (downloadSession) {
    NEXVER_LOG(warning, "Update check already in progress, skipping new request");
    return;
  }
  updateChecker->checkForUpdates();
}

void AppUpdater::onNewUpdate(UpdatePtr update)
{
  currentUpdate = std::move(update);
  if (currentUpdate->ready()) {
    observer.onUpdateReady(currentUpdate);
    NEXVER_LOG(debug, "Update is already downloaded");
    return;
  }
  // Must precede the session, which creates its target file at once; a later cleanup could delete
  // that file.
  cleanupTempDir();
  NEXVER_LOG(debug, "Update is ready to be downloaded");
  downloadSession =
      packageDownloader.createFileDownloadSession(currentUpdate->packagePath(), currentUpdate->metadata().fileSize());
  downloadSession->startDownloading(currentUpdate->getDownloadUrl(), [this](bool ok) { onPackageDownloaded(ok); });
}

void AppUpdater::onPackageDownloaded(bool ok)
{
  // Dropped before the result is looked at, so a failed download does not block the next check.
  downloadSession.reset();
  try {
    if (!ok) {
      NEXVER_LOG(error, "Failed to download update package");
      return;
    }
    if (currentUpdate && currentUpdate->ready()) {
      NEXVER_LOG(info, "Update package is ready to be installed");
      observer.onUpdateReady(currentUpdate);
    } else {
      NEXVER_LOG(error, "Invalid update package!");
    }
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Error during package download: ", e.what());
  }
}

bool AppUpdater::installUpdate()
{
  if (currentUpdate && currentUpdate->ready()) {
    NEXVER_LOG(info, "Installing update package!");
    return packageInstaller.installPackage(*currentUpdate);
  }
  NEXVER_LOG(error, "No valid update package to install!");
  return false;
}

bool AppUpdater::updateIsReady() const
{
  return currentUpdate && currentUpdate->ready();
}

void AppUpdater::cleanupTempDir() const
{
  std::error_code error;
  if (!removeOwnedTempDirectory(config.tempDir, error) && !error && fileExists(config.tempDir, error))
    NEXVER_LOG(info, "Temporary directory was not created by the updater, its files stay: ", config.tempDir.string());
  if (error)
    NEXVER_LOG(warning, "Failed to clean up temp directory: ", error.message());
  // Without this, a failed removal could be reported again as a failed restore.
  error.clear();
  createOwnedTempDirectory(config.tempDir, error);
  if (error)
    NEXVER_LOG(warning, "Failed to restore temp directory: ", error.message());
}

void AppUpdater::stop()
{
  if (updateChecker)
    updateChecker->stop();
  if (downloadSession) {
    downloadSession->abort();
    // The abort already emptied the pointer if a callback was stored; this covers a session
    // without one.
    downloadSession.reset();
  }
}

} // namespace Updates
