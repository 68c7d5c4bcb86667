#pragma once

#include "videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service.h"

#include <coro_utils/cancelable.h>
#include <coro_utils/event.h>

#include <QElapsedTimer>
#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace desktop::videowall {
class ServiceContainer;
}

namespace Orvo::CloudArchive {

// Fetches the audio-video fragments of one cloud-archive channel: asks the content stream for their
// addresses (three at a time, one batch outstanding), downloads them over HTTP one at a time in
// ascending id order, keeps addresses until shortly before they expire, and reports each outcome.
class AVFragmentLoader : public QObject {
  Q_OBJECT

public:
  // One queued fragment. Destroying or overwriting it aborts its download without a signal.
  struct Request {
    explicit Request(quint64 id);
    Request(Request&& other) noexcept;
    Request& operator=(Request&& other) noexcept;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request();

    void clear();

    quint64 id = 0;
    QElapsedTimer timer;
    QUrl url;
    bool urlRequested = false;
    QPointer<QNetworkReply> reply;
    qint64 bytesReceived = 0;
    int retries = 0;
  };

  AVFragmentLoader(QNetworkAccessManager& manager, const desktop::videowall::ServiceContainer& services, bool main,
                   QObject* parent);
  ~AVFragmentLoader() override;

  void start(QString videoEdgeId, QString channelId, QString spaceId);
  void stop();
  void cancel();
  void load(const std::vector<quint64>& ids);

  // Whether the address is expired or lives less than a minute more; an address without a valid
  // date counts as expired.
  static bool isUrlExpired(const QUrl& url);

  // Bodies are held whole in memory: a fragment larger than this is refused as a download error.
  static constexpr qint64 kDefaultMaxFragmentBytes = 256LL * 1024 * 1024;
  void setMaxFragmentBytes(qint64 bytes) { _maxFragmentBytes = bytes; }
  // Plain http to this machine is fetched only with this set (a cloud stand-in); otherwise https only.
  void setLoopbackHttpAllowed(bool allowed) { _loopbackHttpAllowed = allowed; }
  // Fragments whose address the stream leaves unanswered this long are reported as download errors.
  static constexpr int kDefaultAnswerLimitMs = 10000;
  void setAnswerLimit(int ms) { _answerTimer.setInterval(ms); }
  // A download that shows no progress this long is aborted and takes the retry path. The timer counts
  // whole seconds.
  static constexpr int kDefaultStallLimitMs = 5000;
  void setStallLimit(int ms) { _stallTimer.setInterval(ms); }

Q_SIGNALS:
  void streamFailed();
  void fragmentProgress(qint64 ms, quint32 bytes);
  void fragmentNotFound(quint64 id);
  void fragmentDownloadError(quint64 id);
  void fragmentDownloaded(quint64 id, QByteArray data);
  void playbackLimit(qint64 seconds);
  void hardLimitExceeded();

private:
  using Service = desktop::videowall::StreamCloudArchiveVideoFragmentsContentService;

  boost::asio::awaitable<void> runStream(QString videoEdgeId, QString channelId, QString spaceId);
  boost::asio::awaitable<void> readAnswers(std::shared_ptr<Service::Stream> stream);
  boost::asio::awaitable<void> writeQuestions(std::shared_ptr<Service::Stream> stream);
  void onAnswer(const Service::Response& response);

  void beginDownload();
  void onRequestFinished();
  void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
  void onStall();
  void onAnswerTimeout();
  QUrl getURLFromCache(quint64 id);
  void addURLToCache(quint64 id, const QUrl& url);
  void clearCache();
  std::vector<Request>::iterator findRequest(quint64 id);

  QNetworkAccessManager& _networkManager;
  const desktop::videowall::ServiceContainer& _services;
  bool _isMain;
  CoroUtils::Cancelable _streamTask;
  CoroUtils::Event _wakeEvent;
  QTimer _cacheTimer;
  QTimer _stallTimer;
  QTimer _retryTimer;
  QTimer _answerTimer;
  QHash<quint64, QUrl> _urlCache;
  std::vector<Request> _requests;
  qint64 _maxFragmentBytes = kDefaultMaxFragmentBytes;
  bool _headOversized = false;
  bool _loopbackHttpAllowed = false;
};

}  // namespace Orvo::CloudArchive
