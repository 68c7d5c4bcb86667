/*
 * Moves a batch of ids from load() to one outcome signal per id. load() fills _pendingIds and
 * wakes writer(), which sends the ids over the stream; reader() passes answers to onAnswer(),
 * which spawns a downloadFragment() task for an accepted address. An id stays in _pendingIds until
 * its outcome is known, and the next batch is taken only once that list is empty. cancel() drops
 * the batch without signals but leaves the stream task running, while stop() ends both.
 */
#include "videowall/cloud_archive/metadata_loader.h"

#include "videowall/cloud_archive/network_error_name.h"
#include "videowall/cloud_archive/fragment_url.h"
#include "videowall/services/service_container.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <qt_asio/wait_for_signal.h>

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtDebug>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <variant>

namespace Orvo::CloudArchive {

namespace {

namespace cloudarchive = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::cloudarchive;

// Counts the first try too, so there are at most two retries.
constexpr int kAttempts = 3;

// Tells the owner that the stream task came to its end, however it ended, while the owner exists.
class EndGuard {
public:
  EndGuard(QPointer<MetadataLoader> loader, const bool& destroying) : _loader(loader), _destroying(&destroying) {}
  EndGuard(const EndGuard&) = delete;
  EndGuard& operator=(const EndGuard&) = delete;
  ~EndGuard() {
    // The weak pointer is still set while ~MetadataLoader runs, because QObject clears it later,
    // so the flag is what silences the signal then. It is tested second because it lives inside
    // the loader.
    if (_loader && !*_destroying) {
      Q_EMIT _loader->streamFinished();
    }
  }

private:
  QPointer<MetadataLoader> _loader;
  const bool* _destroying;
};

// A reply that an attempt leaves behind, by any way out, is aborted and deleted.
class ReplyGuard {
public:
  explicit ReplyGuard(QNetworkReply* reply) : _reply(reply) {}
  ReplyGuard(const ReplyGuard&) = delete;
  ReplyGuard& operator=(const ReplyGuard&) = delete;
  ~ReplyGuard() {
    if (_reply) {
      // Connections go before abort(), which emits finished() at once. The progress handler refers
      // to a local of the attempt that has already ended by now.
      _reply->disconnect();
      if (_reply->isRunning()) {
        _reply->abort();
      }
      _reply->deleteLater();
    }
  }
  QNetworkReply* get() const { return _reply; }

private:
  QPointer<QNetworkReply> _reply;
};

}  // namespace

MetadataLoader::MetadataLoader(QNetworkAccessManager& manager, const desktop::videowall::ServiceContainer& services,
                               QString metadataType, QObject* parent)
    : QObject(parent), _networkManager(manager), _services(services), _metadataType(std::move(metadataType)) {
  // Answers don't stop this timer. If it fires after all ids were answered it finds nothing to
  // report, and each new question restarts it.
  _answerTimer.setSingleShot(true);
  _answerTimer.setInterval(kDefaultAnswerLimit);
  connect(&_answerTimer, &QTimer::timeout, this, &MetadataLoader::onAnswerTimeout);
}

MetadataLoader::~MetadataLoader() {
  // Must precede stop(), since cancelling may finish the stream task synchronously and run its
  // EndGuard.
  _destroying = true;
  stop();
}

void MetadataLoader::start(QString videoEdgeId, QString channelId, QString spaceId) {
  // Also clears a batch loaded earlier, so load() belongs after start().
  stop();
  _streamTask = CoroUtils::spawn(QtAsio::Executor<true>(this),
                                 runStream(std::move(videoEdgeId), std::move(channelId), std::move(spaceId)));
}

void MetadataLoader::stop() {
  cancel();
  _streamTask.cancel();
}

void MetadataLoader::cancel() {
  // Taken out first: a cancelled task may finish synchronously and look at the map.
  std::unordered_map<quint64, CoroUtils::Cancelable> downloads = std::move(_downloads);
  _downloads.clear();
  for (auto& [id, download] : downloads) {
    download.cancel();
  }
  // Without this the writer could wake for the batch just dropped and send a question with no ids.
  _wakeEvent.reset();
  _pendingIds.clear();
  _answerTimer.stop();
}

void MetadataLoader::load(const std::vector<quint64>& ids) {
  // A refused batch is neither queued nor reported; the caller has to offer it again.
  if (!_pendingIds.empty() || ids.empty()) {
    return;
  }
  _pendingIds = ids;
  _wakeEvent.set();
}

boost::asio::awaitable<void> MetadataLoader::runStream(QString videoEdgeId, QString channelId, QString spaceId) {
  using namespace boost::asio::experimental::awaitable_operators;
  const EndGuard guard(QPointer<MetadataLoader>(this), _destroying);
  Service* service = _services.get<Service>();
  if (!service) {
    throw std::runtime_error("Metadata content service is not registered");
  }
  Service::Request init;
  init.mutable_init()->set_space_id(spaceId.toStdString());
  init.mutable_init()->set_video_edge_id(videoEdgeId.toStdString());
  init.mutable_init()->set_channel_id(channelId.toStdString());
  init.mutable_init()->set_metadata_type(_metadataType.toStdString());
  const std::shared_ptr<Service::Stream> stream = service->execute();
  co_await stream->start();
  co_await stream->write(init);
  // Whichever side ends first cancels the other: the reader when the stream has no more messages,
  // the writer when a write fails.
  co_await (reader(stream) || writer(stream));
  co_await stream->finish();
}

boost::asio::awaitable<void> MetadataLoader::writer(std::shared_ptr<Service::Stream> stream) {
  for (;;) {
    if (!_wakeEvent.isSet()) {
      co_await _wakeEvent.wait(QtAsio::Executor<true>(this), boost::asio::use_awaitable);
      // Goes back to test the event again, as cancel() may have reset it between the wake-up and
      // this point.
      continue;
    }
    // Reset before the write, so a batch loaded while the write is suspended sets it again and is
    // not lost.
    _wakeEvent.reset();
    Service::Request question;
    for (const quint64 id : _pendingIds) {
      question.mutable_get()->add_entries()->set_fragment_id(id);
    }
    _answerTimer.start();
    if (!co_await stream->write(question)) {
      // These ids get no outcome signal; the owner learns of the failure from streamFinished().
      cancel();
      co_return;
    }
  }
}

template <typename Stream>
boost::asio::awaitable<void> MetadataLoader::reader(std::shared_ptr<Stream> stream) {
  Service::Response response;
  while (co_await stream->read(response)) {
    onAnswer(response);
  }
}

void MetadataLoader::onAnswer(const Service::Response& response) {
  // Ids left open by such a response are reported later by the answer timer.
  if (!response.has_success()) {
    return;
  }
  const auto& answer = response.success().fragment_content();
  const quint64 id = answer.fragment_id();
  // Skips late answers to a cancelled batch and repeated answers for an id already downloading.
  if (std::find(_pendingIds.begin(), _pendingIds.end(), id) == _pendingIds.end() || _downloads.contains(id)) {
    return;
  }
  const cloudarchive::FragmentStatus status = answer.status();
  qWarning() << _metadataType << id << cloudarchive::FragmentStatus_Name(status).c_str();
  if (status != cloudarchive::FRAGMENT_STATUS_OK) {
    _pendingIds.erase(std::find(_pendingIds.begin(), _pendingIds.end(), id));
    Q_EMIT fragmentNotFound(id);
    return;
  }
  const QUrl url(QString::fromStdString(answer.content_url()), QUrl::TolerantMode);
  if (!isFragmentUrlAllowed(url, _loopbackHttpAllowed)) {
    qWarning() << _metadataType << id << "fragment address refused" << url.scheme();
    resolve(id);
    Q_EMIT fragmentDownloadError(id);
    return;
  }
  _downloads.insert_or_assign(id, CoroUtils::spawn(QtAsio::Executor<true>(this), downloadFragment(id, url)));
}

boost::asio::awaitable<void> MetadataLoader::downloadFragment(quint64 id, QUrl url) {
  using namespace boost::asio::experimental::awaitable_operators;
  // Each outcome is reported once the fragment is resolved: its receiver may load again at once, or drop
  // the loader.
  for (int attempt = 0;; ++attempt) {
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "OrvoKordelDesktop/x.x videowall");
    const ReplyGuard reply(_networkManager.get(request));
    bool oversized = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&oversized, limit = _maxFragmentBytes, target = reply.get()](qint64 received, qint64 total) {
                       // The total is -1 when the size is unknown, so the received count is
                       // checked as well. A body of exactly the limit passes.
                       if (received > limit || total > limit) {
                         oversized = true;
                         target->abort();
                       }
                     });
    qInfo() << _metadataType << id << "req started";
    co_await (QtAsio::waitForSignal(reply.get(), &QNetworkReply::finished, boost::asio::use_awaitable) ||
              QtAsio::sleep(_attemptLimit));
    qInfo() << _metadataType << id << "req ended";
    if (!reply.get()->isFinished()) {
      // Aborting gives the reply an error, so an attempt that ran out of time takes the retry path
      // below.
      reply.get()->abort();
    }
    const QNetworkReply::NetworkError error = reply.get()->error();
    // Tested before the error code, because the abort for size would otherwise look like a failed
    // attempt and be retried.
    if (oversized) {
      qWarning() << _metadataType << "id" << id << "fragment too large";
      resolve(id);
      Q_EMIT fragmentDownloadError(id);
      co_return;
    }
    if (error == QNetworkReply::NoError) {
      const QByteArray body = reply.get()->readAll();
      resolve(id);
      Q_EMIT fragmentDownloaded(id, body);
      co_return;
    }
    qWarning() << _metadataType << "id" << id << errorName(error);
    // The server's answer is final here, so no further attempt is made.
    if (error == QNetworkReply::ContentNotFoundError || error == QNetworkReply::ContentGoneError) {
      resolve(id);
      Q_EMIT fragmentNotFound(id);
      co_return;
    }
    if (attempt + 1 >= kAttempts) {
      resolve(id);
      Q_EMIT fragmentDownloadError(id);
      co_return;
    }
    // Waits 800 ms after the first failure and 1280 ms after the second. With the default attempt
    // limit, three timeouts take about 17 s in total.
    co_await QtAsio::sleep(std::chrono::milliseconds(static_cast<int>(std::pow(1.6, attempt) * 800)));
  }
}

void MetadataLoader::onAnswerTimeout() {
  // Collected first because resolve() changes _pendingIds during the loop below. Ids with a
  // running download are left to their own task.
  std::vector<quint64> unanswered;
  for (const quint64 id : _pendingIds) {
    if (!_downloads.contains(id)) {
      unanswered.push_back(id);
    }
  }
  // A receiver of the outcome may drop the loader.
  const QPointer<MetadataLoader> self(this);
  for (const quint64 id : unanswered) {
    qWarning() << _metadataType << id << "no address in time";
    resolve(id);
    Q_EMIT fragmentDownloadError(id);
    if (!self) {
      return;
    }
  }
}

// The task's own handle goes without cancelling it: the task is finishing.
void MetadataLoader::resolve(quint64 id) {
  // Either lookup may find nothing: a refused or unanswered id has no download entry.
  _downloads.erase(id);
  const auto pending = std::find(_pendingIds.begin(), _pendingIds.end(), id);
  if (pending != _pendingIds.end()) {
    _pendingIds.erase(pending);
  }
}

}  // namespace Orvo::CloudArchive
