#include "updater_process_caller.h"

#include "package_archive.h"
#include "log.h"

#include <QCoreApplication>
#include <QProcess>

namespace Updates {

namespace {

const char* const UPDATER_TEMP_FILE_NAME = "updater.exe";

QString pathText(const std::filesystem::path& path)
{
  return QString::fromStdString(std::filesystem::absolute(path).string());
}

} // namespace

UpdaterProcessCaller::UpdaterProcessCaller(const AppConfig& config, QString installDirectory,
                                           QString appExecutableName, QString logsDirectory)
    : config(config),
      installDirectory(std::move(installDirectory)),
      appExecutableName(std::move(appExecutableName)),
      logsDirectory(std::move(logsDirectory))
{
}

std::filesystem::path UpdaterProcessCaller::updaterTarget() const
{
  return config.tempDir / UPDATER_TEMP_FILE_NAME;
}

QStringList UpdaterProcessCaller::arguments(const Update& update) const
{
  return {QStringLiteral("--app-pid"),
          QString::number(QCoreApplication::applicationPid()),
          QStringLiteral("--install-dir"),
          installDirectory,
          QStringLiteral("--app-executable-name"),
          appExecutableName,
          QStringLiteral("--update-package-path"),
          pathText(update.packagePath()),
          QStringLiteral("--temp-dir"),
          pathText(config.tempDir),
          QStringLiteral("--logs-dir"),
          logsDirectory,
          QStringLiteral("--from-version"),
          QString::fromStdString(config.currentVersion.toString())};
}

bool UpdaterProcessCaller::installPackage(const Update& update)
{
  // The package may have changed since it was checked; nothing is taken from one that no longer
  // verifies.
  if (!update.ready()) {
    NEXVER_LOG(error, "Update package no longer verifies, the updater is not started");
    return false;
  }
  const std::filesystem::path target = updaterTarget();
  if (std::filesystem::exists(std::filesystem::symlink_status(target)))
    std::filesystem::remove(target);
  Archive::extractSingleFileFromArchive(update.packagePath(), update.metadata().updaterPath(), target);
  // The extracted file is written with plain file permissions; its owner must be able to run it.
  std::filesystem::permissions(target, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);

  QProcess process;
  process.setProgram(pathText(target));
  process.setWorkingDirectory(installDirectory);
  process.setArguments(arguments(update));
  if (!process.startDetached()) {
    NEXVER_LOG(error, "Failed to start updater process: ", process.errorString());
    return false;
  }
  return true;
}

} // namespace Updates
