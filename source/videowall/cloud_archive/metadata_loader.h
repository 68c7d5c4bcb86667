#pragma once

#include "videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service.h"

#include <coro_utils/cancelable.h>
#include <coro_utils/event.h>

#include <QObject>
#include <QTimer>
#include <QString>
#include <QUrl>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

class QNetworkAccessManager;

namespace desktop::videowall {
class ServiceContainer;
}

namespace Orvo::CloudArchive {

// Fetches the metadata fragments of one kind ("A", "Figures") of a cloud-archive channel: one batch
// of ids at a time, all addresses asked for in one message, every fragment downloaded in its own
// task with a time limit per attempt and three attempts.
class MetadataLoader : public QObject {
  Q_OBJECT

public:
  MetadataLoader(QNetworkAccessManager& manager, const desktop::videowall::ServiceContainer& services,
                 QString metadataType, QObject* parent);
  ~MetadataLoader() override;

  void start(QString videoEdgeId, QString channelId, QString spaceId);
  void stop();
  void cancel();
  // Taken only when nothing is pending; the ids keep their order.
  void load(const std::vector<quint64>& ids);

  // Bodies are held whole in memory: a fragment larger than this is refused as a download error.
  static constexpr qint64 kDefaultMaxFragmentBytes = 64LL * 1024 * 1024;
  void setMaxFragmentBytes(qint64 bytes) { _maxFragmentBytes = bytes; }
  // Plain http to this machine is fetched only with this set (a cloud stand-in); otherwise https only.
  void setLoopbackHttpAllowed(bool allowed) { _loopbackHttpAllowed = allowed; }
  // Ids the stream leaves unanswered this long after they were asked for are reported as download errors.
  static constexpr std::chrono::milliseconds kDefaultAnswerLimit{10000};
  void setAnswerLimit(std::chrono::milliseconds limit) { _answerTimer.setInterval(limit); }
  // One download attempt that has not finished this long is aborted.
  static constexpr std::chrono::milliseconds kDefaultAttemptLimit{5000};
  void setAttemptLimit(std::chrono::milliseconds limit) { _attemptLimit = limit; }

Q_SIGNALS:
  void fragmentNotFound(quint64 id);
  void fragmentDownloadError(quint64 id);
  void fragmentDownloaded(quint64 id, QByteArray data);
  void streamFinished();

private:
  using Service = desktop::videowall::StreamCloudArchiveMetadataFragmentsContentService;

  boost::asio::awaitable<void> runStream(QString videoEdgeId, QString channelId, QString spaceId);
  boost::asio::awaitable<void> writer(std::shared_ptr<Service::Stream> stream);
  template <typename Stream>
  boost::asio::awaitable<void> reader(std::shared_ptr<Stream> stream);
  void onAnswer(const Service::Response& response);
  boost::asio::awaitable<void> downloadFragment(quint64 id, QUrl url);
  void resolve(quint64 id);
  void onAnswerTimeout();

  QNetworkAccessManager& _networkManager;
  const desktop::videowall::ServiceContainer& _services;
  QString _metadataType;
  CoroUtils::Cancelable _streamTask;
  CoroUtils::Event _wakeEvent;
  std::vector<quint64> _pendingIds;
  std::unordered_map<quint64, CoroUtils::Cancelable> _downloads;
  qint64 _maxFragmentBytes = kDefaultMaxFragmentBytes;
  bool _loopbackHttpAllowed = false;
  QTimer _answerTimer;
  std::chrono::milliseconds _attemptLimit = kDefaultAttemptLimit;
  bool _destroying = false;
};

}  // namespace Orvo::CloudArchive
