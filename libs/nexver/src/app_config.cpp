/*
 * Takes over the updater's settings and validates them during construction, so that an existing
 * AppConfig has a temporary directory and a base URL ending in "/".
 */
#include "app_config.h"

#include "url_scheme.h"

#include <stdexcept>

namespace Updates {

AppConfig::AppConfig(const Version& currentVersion, std::string baseUpdateUrl, std::filesystem::path tempDir,
                     std::map<std::string, std::string> requestHeaders)
    : currentVersion(currentVersion),
      baseUpdateUrl(std::move(baseUpdateUrl)),
      tempDir(std::move(tempDir)),
      requestHeaders(std::move(requestHeaders))
{
  // The checks need `this->`: the parameters of the same names were already moved from.
  if (this->tempDir.empty())
    throw std::invalid_argument("AppConfig: Temporary directory path cannot be empty");
  if (this->baseUpdateUrl.empty())
    throw std::invalid_argument("AppConfig: Base update download URL cannot be empty");
  // Every download goes below this URL; anything but HTTP(S) could reach local resources.
  if (!isDownloadUrl(this->baseUpdateUrl))
    throw std::invalid_argument("AppConfig: Base update download URL must use http or https");
  // back() needs a non-empty string, which the check above ensures.
  if (this->baseUpdateUrl.back() != '/')
    this->baseUpdateUrl += '/';
}

} // namespace Updates
