#pragma once

#include "downloaders.h"

#include <QFile>
#include <QHttpHeaders>
#include <QObject>

#include <chrono>
#include <map>

class QNetworkAccessManager;
class QNetworkReply;

namespace Updates {

// Replies may be inside one of their own signal emissions when a session lets them go.
void deleteNetworkReply(QNetworkReply* reply);

struct NetworkReplyDeleter
{
  void operator()(QNetworkReply* reply) const { deleteNetworkReply(reply); }
};
using NetworkReplyPtr = std::unique_ptr<QNetworkReply, NetworkReplyDeleter>;

// Downloaded metadata larger than this is refused before it is all read.
inline constexpr qint64 kMaxMetadataDownloadSize = 1024 * 1024;
// A transfer that receives nothing for this long fails as a network error: TCP alone notices a dead
// link only after hours, and a check or download held that long blocks every later one.
inline constexpr std::chrono::milliseconds kTransferStallTimeout{30000};

class QtMetadataDownloader : public QObject, public UpdateMetadataDownloader
{
  Q_OBJECT

public:
  class MetadataDownloadSession : public QObject, public UpdateMetadataDownloader::DownloadSession
  {
  public:
    MetadataDownloadSession(QNetworkAccessManager& manager, const std::map<std::string, std::string>& headers,
                            std::chrono::milliseconds stallTimeout);
    ~MetadataDownloadSession() override;
    void startDownloading(const std::string& url, DownloadMetadataCallback callback) override;
    void abort() override;

  private:
    void onFinished();
    void onDownloadProgress(qint64 received, qint64 total);
    void failLater(const QString& reason);

    QNetworkAccessManager& manager;
    QHttpHeaders headers;
    std::chrono::milliseconds stallTimeout;
    NetworkReplyPtr reply;
    DownloadMetadataCallback callback;
    bool started = false;
    bool tooLarge = false;
    bool stalled = false; // aborted because nothing arrived for stallTimeout
  };

  QtMetadataDownloader(QNetworkAccessManager& manager, const std::map<std::string, std::string>& headers,
                       std::chrono::milliseconds stallTimeout = kTransferStallTimeout);
  std::unique_ptr<UpdateMetadataDownloader::DownloadSession> createMetadataDownloadSession() override;

private:
  QNetworkAccessManager& manager;
  std::map<std::string, std::string> headers;
  std::chrono::milliseconds stallTimeout;
};

class QtUpdatePackageDownloader : public QObject, public UpdatePackageDownloader
{
  Q_OBJECT

public:
  class FileDownloadSession : public QObject, public UpdatePackageDownloader::DownloadSession
  {
  public:
    FileDownloadSession(QNetworkAccessManager& manager, const std::filesystem::path& target, std::uint64_t maxSize,
                        std::chrono::milliseconds stallTimeout);
    ~FileDownloadSession() override;
    void startDownloading(const std::string& url, DownloadPackageCallback callback) override;
    void abort() override;

  private:
    void onReadyRead();
    void onFinished();
    void onDownloadProgress(qint64 received, qint64 total);
    void failLater(const QString& reason);
    bool exceedsLimit(qint64 bytes) const;

    QNetworkAccessManager& manager;
    std::chrono::milliseconds stallTimeout;
    QFile file;
    NetworkReplyPtr reply;
    DownloadPackageCallback callback;
    std::uint64_t maxSize;
    std::uint64_t written = 0;
    bool started = false;
    bool tooLarge = false;
    bool stalled = false; // aborted because nothing arrived for stallTimeout
  };

  explicit QtUpdatePackageDownloader(QNetworkAccessManager& manager,
                                     std::chrono::milliseconds stallTimeout = kTransferStallTimeout);
  std::unique_ptr<UpdatePackageDownloader::DownloadSession> createFileDownloadSession(
      const std::filesystem::path& target, std::uint64_t maxSize) override;

private:
  QNetworkAccessManager& manager;
  std::chrono::milliseconds stallTimeout;
};

} // namespace Updates
