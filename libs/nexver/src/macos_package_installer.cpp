#include "macos_package_installer.h"

#include "package_archive.h"
#include "log.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace Updates {

namespace {

std::filesystem::path absolutePath(const QDir& directory)
{
  return std::filesystem::path(directory.absolutePath().toStdString());
}

// Whether `inner` is `outer` or lies below it, once links are followed.
bool within(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
  const std::filesystem::path relative =
      std::filesystem::weakly_canonical(inner).lexically_relative(std::filesystem::weakly_canonical(outer));
  return !relative.empty() && *relative.begin() != "..";
}

} // namespace

MacOSPackageInstaller::MacOSPackageInstaller(const AppConfig& config, const QDir& installDirectory, QString opener)
    : config(config), installPath(absolutePath(installDirectory)), opener(std::move(opener))
{
}

bool MacOSPackageInstaller::installPackage(const Update& update)
{
  try {
    const std::filesystem::path extractPath = config.tempDir / installPath.filename();
    NEXVER_LOG(info, "Validating install dir: ", installPath.string());
    validateAppBundle();
    NEXVER_LOG(info, "Extracting update package from: ", update.packagePath().string(), " to: ",
               extractPath.string());
    // The extract path is emptied first, so it must lie apart from the installed bundle: where the
    // temporary folder is the one that holds the bundle, the two are the same.
    if (within(extractPath, installPath) || within(installPath, extractPath))
      throw std::runtime_error("Extract path is not apart from the installed bundle: " + extractPath.string());
    extractPackage(update.packagePath(), extractPath);
    NEXVER_LOG(info, "Installing extracted files to: ", installPath.string());
    installExtractedAppBundle(extractPath);
    NEXVER_LOG(info, "Launching the new application");
    launchUpdatedApplication();
    return true;
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "MacOSPackageInstaller: Failed to install package: ", e.what());
    return false;
  }
}

void MacOSPackageInstaller::validateAppBundle() const
{
  const std::string text = installPath.string();
  if (!std::filesystem::exists(installPath))
    throw std::runtime_error("App bundle does not exist: " + text);
  if (!std::filesystem::is_directory(installPath))
    throw std::runtime_error("App bundle is not a directory: " + text);
  if (installPath.filename().extension() != ".app")
    throw std::runtime_error("App bundle does not have .app extension: " + text);
  if (!std::filesystem::exists(installPath / "Contents" / "Info.plist"))
    throw std::runtime_error("App bundle is missing Info.plist: " + text);
}

void MacOSPackageInstaller::extractPackage(const std::filesystem::path& packagePath,
                                           const std::filesystem::path& extractPath)
{
  if (std::filesystem::exists(std::filesystem::symlink_status(extractPath))) {
    NEXVER_LOG(warning, "MacOSPackageInstaller: Extract path already exists, removing it: ", extractPath.string());
    std::filesystem::remove_all(extractPath);
  }
  Archive::extractArchive(packagePath, extractPath);
}

void MacOSPackageInstaller::installExtractedAppBundle(const std::filesystem::path& extractPath) const
{
  // The installed bundle is moved aside, not deleted, until the new one is in place: a failed move
  // puts it back, so the user keeps a working application.
  std::filesystem::path backupPath = installPath;
  backupPath += ".previous";
  if (std::filesystem::exists(std::filesystem::symlink_status(backupPath)))
    std::filesystem::remove_all(backupPath);
  std::filesystem::rename(installPath, backupPath);
  std::error_code error;
  std::filesystem::rename(extractPath, installPath, error);
  if (error) {
    std::error_code restoreError;
    std::filesystem::rename(backupPath, installPath, restoreError);
    if (restoreError)
      NEXVER_LOG(critical, "MacOSPackageInstaller: Failed to restore the previous app bundle from ",
                 backupPath.string(), ": ", restoreError.message());
    throw std::filesystem::filesystem_error("Failed to put the new app bundle in place", extractPath, installPath,
                                            error);
  }
  std::filesystem::remove_all(backupPath, error);
  if (error)
    NEXVER_LOG(warning, "MacOSPackageInstaller: Failed to remove the previous app bundle: ", error.message());
}

void MacOSPackageInstaller::launchUpdatedApplication() const
{
  QProcess process;
  process.setProgram(opener);
  process.setArguments({QStringLiteral("-n"), QString::fromStdString(installPath.string())});
  process.setProcessEnvironment(QProcessEnvironment());
  process.start(QIODevice::ReadWrite);
  const bool finished = process.waitForFinished(30000);
  if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    NEXVER_LOG(warning, "MacOSPackageInstaller: Failed to open application after installation");
}

bool UnsupportedPackageInstaller::installPackage(const Update& update)
{
  NEXVER_LOG(error, "Installing update packages is not supported on this platform; the verified package is ",
             update.packagePath().string());
  return false;
}

PlatformPackageInstaller::PlatformPackageInstaller(const AppConfig& config, const QDir& installDirectory,
                                                   [[maybe_unused]] const QString& appExecutableName,
                                                   [[maybe_unused]] const QDir& logsDirectory)
{
#ifdef Q_OS_MACOS
  installer = std::make_unique<MacOSPackageInstaller>(config, installDirectory);
#else
  Q_UNUSED(config);
  Q_UNUSED(installDirectory);
  installer = std::make_unique<UnsupportedPackageInstaller>();
#endif
}

PlatformPackageInstaller::~PlatformPackageInstaller() = default;

bool PlatformPackageInstaller::installPackage(const Update& update)
{
  return installer->installPackage(update);
}

} // namespace Updates
