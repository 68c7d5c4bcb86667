/*
 * Declares the coordinator of the update cycle and the abstract roles it relies on to build the
 * checker, install a package and announce a ready update. AppUpdater holds its configuration,
 * downloader, installer and observer by reference, so they must outlive it, while it owns the
 * checker and the running download.
 */
#pragma once

#include "app_config.h"
#include "downloaders.h"
#include "update.h"
#include "update_checker.h"

#include <functional>
#include <memory>

namespace Updates {

class UpdateCheckerFactory
{
public:
  virtual ~UpdateCheckerFactory() = default;
  virtual std::unique_ptr<UpdateChecker> createUpdateChecker(std::function<void(UpdatePtr)> onNewUpdate) const = 0;
};

class PackageInstaller
{
public:
  virtual ~PackageInstaller() = default;
  virtual bool installPackage(const Update& update) = 0;
};

class AppUpdaterObserver
{
public:
  virtual ~AppUpdaterObserver() = default;
  virtual void onUpdateReady(UpdatePtr update) = 0;
};

// Drives one application's update cycle: check, package download, verification, installation.
class AppUpdater
{
public:
  // `checkerFactory` is used during construction only and is not kept.
  AppUpdater(const AppConfig& config, const UpdateCheckerFactory& checkerFactory,
             UpdatePackageDownloader& packageDownloader, PackageInstaller& packageInstaller,
             AppUpdaterObserver& observer);
  ~AppUpdater();
  AppUpdater(const AppUpdater&) = delete;
  AppUpdater& operator=(const AppUpdater&) = delete;

  void checkForUpdates();
  void stop();
  bool installUpdate();
  bool updateIsReady() const;
  void cleanupTempDir() const;

  // Entry points for the checker's and the download session's callbacks.
  void onNewUpdate(UpdatePtr update);
  void onPackageDownloaded(bool ok);

private:
  const AppConfig& config;
  UpdatePackageDownloader& packageDownloader;
  PackageInstaller& packageInstaller;
  AppUpdaterObserver& observer;
  std::unique_ptr<UpdateChecker> updateChecker;
  UpdatePtr currentUpdate;
  // Set from the creation of a download session until its callback or stop().
  std::unique_ptr<UpdatePackageDownloader::DownloadSession> downloadSession;
};

} // namespace Updates
