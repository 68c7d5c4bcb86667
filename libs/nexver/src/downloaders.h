#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Updates {

using Buffer = std::vector<std::uint8_t>;
// The whole response body, or an empty buffer when nothing was obtained.
using DownloadMetadataCallback = std::function<void(const Buffer&)>;
// True when the whole file was received without a network error.
using DownloadPackageCallback = std::function<void(bool)>;

// Fetches the small metadata file into memory, one single-use session per download.
class UpdateMetadataDownloader
{
public:
  class DownloadSession
  {
  public:
    virtual ~DownloadSession() = default;
    // Calls `callback` exactly once, from the event loop; the owner may destroy the session inside it.
    virtual void startDownloading(const std::string& url, DownloadMetadataCallback callback) = 0;
    // Cancels; a stored callback is called with an empty buffer before this returns.
    virtual void abort() = 0;
  };

  virtual ~UpdateMetadataDownloader() = default;
  virtual std::unique_ptr<DownloadSession> createMetadataDownloadSession() = 0;
};

// Fetches an update package straight into a file, one single-use session per download.
class UpdatePackageDownloader
{
public:
  class DownloadSession
  {
  public:
    virtual ~DownloadSession() = default;
    virtual void startDownloading(const std::string& url, DownloadPackageCallback callback) = 0;
    // Cancels and removes the file; a stored callback is called with false before this returns.
    virtual void abort() = 0;
  };

  virtual ~UpdatePackageDownloader() = default;
  // Creates (truncates) `target` at once and throws std::runtime_error when it cannot. A body longer
  // than `maxSize` bytes fails the download.
  virtual std::unique_ptr<DownloadSession> createFileDownloadSession(const std::filesystem::path& target,
                                                                     std::uint64_t maxSize) = 0;
};

} // namespace Updates
