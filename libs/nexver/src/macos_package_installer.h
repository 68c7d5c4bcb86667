#pragma once

#include "app_updater.h"

#include <QDir>
#include <QString>

#include <filesystem>

namespace Updates {

// Replaces an installed application bundle (a directory ending in ".app") with the bundle unpacked from
// the package, then starts the new copy through the opener ("open -n <bundle>").
class MacOSPackageInstaller : public PackageInstaller
{
public:
  MacOSPackageInstaller(const AppConfig& config, const QDir& installDirectory,
                        QString opener = QStringLiteral("open"));
  bool installPackage(const Update& update) override;

  void validateAppBundle() const;
  static void extractPackage(const std::filesystem::path& packagePath, const std::filesystem::path& extractPath);
  void installExtractedAppBundle(const std::filesystem::path& extractPath) const;
  void launchUpdatedApplication() const;

private:
  const AppConfig& config;
  std::filesystem::path installPath;
  QString opener;
};

// Stands where no installer exists for the platform: every installation fails with a clear error.
class UnsupportedPackageInstaller : public PackageInstaller
{
public:
  bool installPackage(const Update& update) override;
};

// The installer of the platform the library runs on.
class PlatformPackageInstaller : public PackageInstaller
{
public:
  PlatformPackageInstaller(const AppConfig& config, const QDir& installDirectory, const QString& appExecutableName,
                           const QDir& logsDirectory);
  ~PlatformPackageInstaller() override;
  bool installPackage(const Update& update) override;

private:
  std::unique_ptr<PackageInstaller> installer;
};

} // namespace Updates
