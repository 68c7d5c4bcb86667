#pragma once

#include "app_updater.h"

#include <QString>
#include <QStringList>

namespace Updates {

// Hands installation to the external updater program carried inside the package: extracts it into the
// temporary directory and starts it detached with a fixed command line.
class UpdaterProcessCaller : public PackageInstaller
{
public:
  UpdaterProcessCaller(const AppConfig& config, QString installDirectory, QString appExecutableName,
                       QString logsDirectory);
  // Call only for an update whose package verified just before. Extraction failures throw.
  bool installPackage(const Update& update) override;

  // The updater program's place in the temporary directory and its command line.
  std::filesystem::path updaterTarget() const;
  QStringList arguments(const Update& update) const;

private:
  const AppConfig& config;
  QString installDirectory;
  QString appExecutableName;
  QString logsDirectory;
};

} // namespace Updates
