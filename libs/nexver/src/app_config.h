#pragma once

#include "version.h"

#include <filesystem>
#include <map>
#include <string>

namespace Updates {

// The settings of one configured updater; read-only after construction.
struct AppConfig
{
  // Throws std::invalid_argument for an empty temporary directory or base URL, or a base URL whose
  // scheme is not http or https. Appends the trailing "/" the URL joins rely on.
  AppConfig(const Version& currentVersion, std::string baseUpdateUrl, std::filesystem::path tempDir,
            std::map<std::string, std::string> requestHeaders);

  Version currentVersion;
  std::string baseUpdateUrl;
  std::filesystem::path tempDir;
  std::map<std::string, std::string> requestHeaders;
};

} // namespace Updates
