/*
 * Defines how update checks are started and stopped, with an implementation that takes
 * downloading, decoding and package verification from outside and reports through a callback.
 */
#pragma once

#include "app_config.h"
#include "downloaders.h"
#include "metadata_decompressor.h"
#include "metadata_serialization.h"
#include "update.h"

#include <functional>
#include <memory>

namespace Updates {

class UpdateChecker
{
public:
  virtual ~UpdateChecker() = default;
  virtual void checkForUpdates() = 0;
  virtual void stop() = 0;
};

// One check: download the signed metadata, verify and read it, and report a newer update.
class UpdateCheckerImpl : public UpdateChecker
{
public:
  UpdateCheckerImpl(const AppConfig& config, UpdateMetadataDownloader& metadataDownloader,
                    const MetadataDecompressor& decompressor, const MetadataDeserializer& deserializer,
                    const PackageVerifier& packageVerifier, std::function<void(UpdatePtr)> onNewUpdate);
  ~UpdateCheckerImpl() override;
  // A running download's callback holds this object's address, which a copy would not share.
  UpdateCheckerImpl(const UpdateCheckerImpl&) = delete;
  UpdateCheckerImpl& operator=(const UpdateCheckerImpl&) = delete;

  void checkForUpdates() override;
  void stop() override;

  void onMetadataDownloaded(const Buffer& data);
  void cleanupTempDir();

private:
  // Borrowed, like the verifier below, and passed by reference into each reported update, so both
  // must outlive those updates as well as the checker.
  const AppConfig& config;
  UpdateMetadataDownloader& metadataDownloader;
  const MetadataDecompressor& decompressor;
  const MetadataDeserializer& deserializer;
  const PackageVerifier& packageVerifier;
  std::function<void(UpdatePtr)> onNewUpdateCallback;
  // Set while a check runs; null means idle.
  std::unique_ptr<UpdateMetadataDownloader::DownloadSession> metadataSession;
};

} // namespace Updates
