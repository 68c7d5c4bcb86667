/*
 * Fetches fragments in ascending id order, one download at a time, from addresses asked for over a
 * two-way stream. load() sets the wanted list and wakes writeQuestions(), which finds addresses
 * for the first few requests in the cache or asks for them. onAnswer() stores the addresses, and
 * beginDownload() fetches the head of the list. A request that is finished or given up leaves
 * _requests before its signal is emitted. Separate timers limit the wait for an answer, catch a
 * stalled download and space out retries.
 */
#include "videowall/cloud_archive/av_fragment_loader.h"

#include "videowall/cloud_archive/network_error_name.h"
#include "videowall/cloud_archive/fragment_url.h"
#include "videowall/services/service_container.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <QDateTime>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QtDebug>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <unordered_set>

namespace Orvo::CloudArchive {

namespace {

namespace content = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_video_fragments_content;
namespace cloudarchive = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::videoedge::cloudarchive;

constexpr int kCacheIntervalMs = 60000;
constexpr int kMaxRetries = 3;
// An address this close to its expiry already counts as expired, so that a download is not begun
// with it.
constexpr qint64 kExpiryMarginSeconds = 60;
// Only addresses are obtained ahead; the bodies are still downloaded one by one.
constexpr int kLookAhead = 3;

}  // namespace

AVFragmentLoader::Request::Request(quint64 fragmentId) : id(fragmentId) {}

// The reply must be taken away from the source, whose destructor would otherwise abort the running
// download. Sorting and erasing in the vector rely on this.
AVFragmentLoader::Request::Request(Request&& other) noexcept
    : id(other.id),
      timer(other.timer),
      url(std::move(other.url)),
      urlRequested(other.urlRequested),
      reply(other.reply),
      bytesReceived(other.bytesReceived),
      retries(other.retries) {
  other.reply = nullptr;
}

AVFragmentLoader::Request& AVFragmentLoader::Request::operator=(Request&& other) noexcept {
  if (this != &other) {
    // The target may own a running download of its own, which has to be aborted before its pointer
    // is overwritten.
    clear();
    id = other.id;
    timer = other.timer;
    url = std::move(other.url);
    urlRequested = other.urlRequested;
    reply = other.reply;
    other.reply = nullptr;
    bytesReceived = other.bytesReceived;
    retries = other.retries;
  }
  return *this;
}

AVFragmentLoader::Request::~Request() { clear(); }

void AVFragmentLoader::Request::clear() {
  if (reply) {
    qDebug() << "clear request" << id;
    QNetworkReply* running = reply;
    reply = nullptr;
    // abort() emits finished, so the connections go first to keep onRequestFinished() from being
    // entered from here. That also removes the connection to deleteLater, hence the explicit call
    // below.
    running->disconnect();
    running->abort();
    running->deleteLater();
  }
}

AVFragmentLoader::AVFragmentLoader(QNetworkAccessManager& manager,
                                   const desktop::videowall::ServiceContainer& services, bool main, QObject* parent)
    : QObject(parent), _networkManager(manager), _services(services), _isMain(main) {
  // The timers are members, but as children they also follow the loader through moveToThread().
  _cacheTimer.setParent(this);
  _cacheTimer.setTimerType(Qt::VeryCoarseTimer);
  _cacheTimer.setInterval(kCacheIntervalMs);
  connect(&_cacheTimer, &QTimer::timeout, this, &AVFragmentLoader::clearCache);
  _stallTimer.setParent(this);
  _stallTimer.setTimerType(Qt::VeryCoarseTimer);
  _stallTimer.setInterval(kDefaultStallLimitMs);
  _stallTimer.setSingleShot(true);
  connect(&_stallTimer, &QTimer::timeout, this, &AVFragmentLoader::onStall);
  _retryTimer.setParent(this);
  _retryTimer.setSingleShot(true);
  connect(&_retryTimer, &QTimer::timeout, this, &AVFragmentLoader::beginDownload);
  _answerTimer.setParent(this);
  _answerTimer.setSingleShot(true);
  _answerTimer.setInterval(kDefaultAnswerLimitMs);
  connect(&_answerTimer, &QTimer::timeout, this, &AVFragmentLoader::onAnswerTimeout);
}

// The stream task uses this object's members, so it is cancelled before they are destroyed.
AVFragmentLoader::~AVFragmentLoader() { stop(); }

void AVFragmentLoader::start(QString videoEdgeId, QString channelId, QString spaceId) {
  stop();
  _streamTask = CoroUtils::spawn(QtAsio::Executor<true>(this),
                                 runStream(std::move(videoEdgeId), std::move(channelId), std::move(spaceId)));
}

void AVFragmentLoader::stop() {
  cancel();
  _wakeEvent.reset();
  _streamTask.cancel();
}

// Drops all requests without signalling an outcome for them; destroying the head request aborts
// its download. Cached addresses stay for a later load.
void AVFragmentLoader::cancel() {
  _wakeEvent.reset();
  _requests.clear();
  _retryTimer.stop();
  _stallTimer.stop();
  _answerTimer.stop();
}

// Makes the list match ids while requests present in both keep their address and state. Going from
// 5, 6, 7 to 6, 7, 8 aborts a download of 5, keeps 6 and 7 and adds 8. Duplicate ids are added
// once.
void AVFragmentLoader::load(const std::vector<quint64>& ids) {
  const bool wasEmpty = _requests.empty();
  const quint64 oldHead = wasEmpty ? 0 : _requests.front().id;
  const std::unordered_set<quint64> wanted(ids.begin(), ids.end());
  std::erase_if(_requests, [&](const Request& request) { return !wanted.contains(request.id); });
  for (const quint64 id : ids) {
    if (findRequest(id) == _requests.end()) {
      _requests.emplace_back(id);
    }
  }
  std::sort(_requests.begin(), _requests.end(), [](const Request& a, const Request& b) { return a.id < b.id; });
  // Only the head may download: a download further back starts over when its turn comes.
  for (std::size_t index = 1; index < _requests.size(); ++index) {
    if (_requests[index].reply) {
      // The fresh request has no address either; writeQuestions() takes it from the cache or asks
      // again.
      _requests[index] = Request(_requests[index].id);
    }
  }
  _wakeEvent.set();
  // With the same head, its download, stall watch and retry wait simply go on. Otherwise the
  // timers belonged to the old head, and a retry timer left active would hold up the new one in
  // beginDownload().
  if (!_requests.empty() && !wasEmpty && _requests.front().id == oldHead) {
    beginDownload();
    return;
  }
  _retryTimer.stop();
  _stallTimer.stop();
  beginDownload();
}

std::vector<AVFragmentLoader::Request>::iterator AVFragmentLoader::findRequest(quint64 id) {
  return std::find_if(_requests.begin(), _requests.end(), [id](const Request& request) { return request.id == id; });
}

// The strings are taken by value because the coroutine outlives the call that starts it.
boost::asio::awaitable<void> AVFragmentLoader::runStream(QString videoEdgeId, QString channelId, QString spaceId) {
  using namespace boost::asio::experimental::awaitable_operators;
  try {
    Service* service = _services.get<Service>();
    if (!service) {
      throw std::runtime_error("Fragment content service is not registered");
    }
    Service::Request init;
    init.mutable_init()->set_space_id(spaceId.toStdString());
    init.mutable_init()->set_video_edge_id(videoEdgeId.toStdString());
    init.mutable_init()->set_channel_id(channelId.toStdString());
    init.mutable_init()->set_type(_isMain ? systems::orvo::api::desktop::v2::common::video::ST_MAIN
                                          : systems::orvo::api::desktop::v2::common::video::ST_SUB);
    const std::shared_ptr<Service::Stream> stream = service->execute();
    co_await stream->start();
    // The init message is written before writeQuestions() starts, so it precedes every question.
    co_await stream->write(init);
    // Whichever side finishes first ends the other: the reader when no answer is left, the writer
    // when a write fails.
    co_await (readAnswers(stream) || writeQuestions(stream));
    co_await stream->finish();
  } catch (const std::exception& error) {
    qCritical() << "STREAM DEAD" << error.what();
  }
  // Reached after a normal end of the stream as well as after an exception.
  Q_EMIT streamFailed();
}

boost::asio::awaitable<void> AVFragmentLoader::readAnswers(std::shared_ptr<Service::Stream> stream) {
  Service::Response response;
  while (co_await stream->read(response)) {
    onAnswer(response);
  }
}

void AVFragmentLoader::onAnswer(const Service::Response& response) {
  if (response.has_failure()) {
    if (response.failure().has_playback_limit_exceeded()) {
      Q_EMIT hardLimitExceeded();
    }
    return;
  }
  if (!response.has_success()) {
    return;
  }
  const auto& success = response.success();
  if (success.has_init()) {
    Q_EMIT playbackLimit(success.init().playback_duration_interval().seconds());
    return;
  }
  if (!success.has_fragment_content()) {
    return;
  }
  const auto& answer = success.fragment_content();
  const quint64 id = answer.fragment_id();
  const QUrl url(QString::fromStdString(answer.content_url()), QUrl::TolerantMode);
  // A disallowed address is handled like a failed fragment and never enters the cache.
  const bool refused =
      answer.status() == cloudarchive::FRAGMENT_STATUS_OK && !isFragmentUrlAllowed(url, _loopbackHttpAllowed);
  if (refused) {
    qWarning() << "fragment address refused" << id << url.scheme();
  }
  const bool ok = answer.status() == cloudarchive::FRAGMENT_STATUS_OK && !refused;
  const auto request = findRequest(id);
  // The fragment is no longer wanted or is already downloading. Its address is still worth keeping
  // for a later load.
  if (request == _requests.end() || request->reply) {
    if (ok) {
      addURLToCache(id, url);
    }
    return;
  }
  // A fragment given up here may have been the head: the next one, its address perhaps known, goes on.
  if (answer.status() == cloudarchive::FRAGMENT_STATUS_FAILED || refused) {
    // The erase invalidates the iterator, so the signal uses the copied id. The list is already
    // consistent when receivers run, and they may call load() from there.
    _requests.erase(request);
    beginDownload();
    Q_EMIT fragmentDownloadError(id);
    return;
  }
  if (!ok) {
    _requests.erase(request);
    beginDownload();
    Q_EMIT fragmentNotFound(id);
    return;
  }
  qDebug() << "TTU" << request->timer.elapsed();
  request->timer.invalidate();
  request->url = url;
  request->urlRequested = false;
  addURLToCache(id, url);
  // A request further back just keeps its address until it becomes the head.
  if (request == _requests.begin()) {
    beginDownload();
  }
}

boost::asio::awaitable<void> AVFragmentLoader::writeQuestions(std::shared_ptr<Service::Stream> stream) {
  for (;;) {
    if (!_wakeEvent.isSet()) {
      co_await _wakeEvent.wait(QtAsio::Executor<true>(this), boost::asio::use_awaitable);
      continue;
    }
    _wakeEvent.reset();
    // One batch has to be settled before the next is asked. The event was reset above, so this
    // goes back to waiting instead of spinning, until load(), beginDownload() or onAnswerTimeout()
    // sets it again.
    if (std::any_of(_requests.begin(), _requests.end(), [](const Request& request) { return request.urlRequested; })) {
      continue;
    }
    Service::Request question;
    const std::size_t ahead = std::min<std::size_t>(kLookAhead, _requests.size());
    for (std::size_t index = 0; index < ahead; ++index) {
      Request& request = _requests[index];
      if (!request.url.isEmpty()) {
        continue;
      }
      const QUrl cached = getURLFromCache(request.id);
      if (!cached.isEmpty()) {
        request.url = cached;
        qDebug() << "use url from cache";
        continue;
      }
      question.mutable_get()->add_entries()->set_fragment_id(request.id);
      request.urlRequested = true;
      // The timer first measures the wait for the address; beginDownload() later restarts it to
      // measure the time between progress reports.
      request.timer.start();
    }
    // The head may just have got its address from the cache, in which case no answer will come to
    // start it.
    beginDownload();
    if (question.get().entries_size() > 0) {
      // One batch is out at a time: the timer covers exactly its ids.
      _answerTimer.start();
    }
    // Other handlers can change _requests while the write is suspended, so no reference into it is
    // used past this point. A failed write drops all requests and ends the stream, which
    // runStream() reports with streamFailed.
    if (question.get().entries_size() > 0 && !co_await stream->write(question)) {
      cancel();
      co_return;
    }
  }
}

// Can be called at any time: it does nothing while the head is downloading, has no address yet or
// waits for a retry.
void AVFragmentLoader::beginDownload() {
  if (_requests.empty()) {
    return;
  }
  Request& head = _requests.front();
  if (head.reply || head.url.isEmpty() || _retryTimer.isActive()) {
    return;
  }
  QNetworkRequest request(head.url);
  request.setRawHeader("User-Agent", "OrvoKordelDesktop/x.x videowall");
  _headOversized = false;
  QNetworkReply* reply = _networkManager.get(request);
  connect(reply, &QNetworkReply::finished, this, &AVFragmentLoader::onRequestFinished);
  connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  connect(reply, &QNetworkReply::downloadProgress, this, &AVFragmentLoader::onDownloadProgress);
  head.reply = reply;
  head.timer.start();
  _stallTimer.start();
  qDebug() << "start req download" << head.id;
  // The list may have moved on since the last question, so the writer checks whether more
  // addresses are needed.
  _wakeEvent.set();
}

void AVFragmentLoader::onRequestFinished() {
  // Ignores a reply that is not the one the current head is waiting for.
  if (_requests.empty() || !_requests.front().reply || _requests.front().reply != sender()) {
    return;
  }
  Request& head = _requests.front();
  QNetworkReply* reply = head.reply;
  const quint64 id = head.id;
  const QNetworkReply::NetworkError error = reply->error();
  qDebug() << "request finished" << id << errorName(error);
  _stallTimer.stop();
  // The size limit ended this download through abort(). Without the flag that would look like a
  // network error and be retried.
  if (std::exchange(_headOversized, false)) {
    qWarning() << "fragment too large" << id;
    head.reply = nullptr;
    _requests.erase(_requests.begin());
    Q_EMIT fragmentDownloadError(id);
    return;
  }
  const QByteArray body = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
  if (!body.isEmpty()) {
    // Cleared before the erase, which would otherwise run clear() on the finished reply. The reply
    // deletes itself through its finished connection.
    head.reply = nullptr;
    _requests.erase(_requests.begin());
    Q_EMIT fragmentDownloaded(id, body);
    beginDownload();
    return;
  }
  // The storage does not have the fragment, so trying again would not help.
  if (error == QNetworkReply::ContentNotFoundError || error == QNetworkReply::ContentGoneError) {
    head.reply = nullptr;
    _requests.erase(_requests.begin());
    Q_EMIT fragmentNotFound(id);
    beginDownload();
    return;
  }
  // Storage that answers 200 without a body has not given the fragment: the attempt failed.
  if (error == QNetworkReply::NoError) {
    qWarning() << "empty fragment body" << id;
  }
  if (head.retries >= kMaxRetries) {
    qDebug() << "retries exceeded";
    head.reply = nullptr;
    _requests.erase(_requests.begin());
    Q_EMIT fragmentDownloadError(id);
    // The fragments after it must not wait for the next load: the player passes over this one.
    beginDownload();
    return;
  }
  qDebug() << "Retry request" << id;
  head.reply = nullptr;
  reply->deleteLater();
  // The wait grows with the retries already made: 800, 1280 and 2048 ms for 0, 1 and 2. While the
  // timer runs, beginDownload() leaves the head alone.
  _retryTimer.start(static_cast<int>(std::pow(1.6, head.retries) * 800));
  ++head.retries;
}

void AVFragmentLoader::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal) {
  if (_requests.empty() || !_requests.front().reply || _requests.front().reply != sender()) {
    return;
  }
  // Any progress restarts the limit, so a slow download is not taken for a stalled one.
  _stallTimer.start();
  Request& head = _requests.front();
  // Both values are checked because the total is -1 when the server gives no length.
  if (bytesReceived > _maxFragmentBytes || bytesTotal > _maxFragmentBytes) {
    _headOversized = true;
    // abort() can run onRequestFinished() before it returns and erase the head, so head must not
    // be used afterwards.
    head.reply->abort();
    return;
  }
  qDebug() << "download progress" << bytesReceived << bytesTotal << head.timer.elapsed();
  // Time and bytes cover the same interval: 3000 bytes, then 5000 bytes 40 ms later, are reported
  // as 40 ms and 2000 bytes.
  const qint64 ms = head.timer.restart();
  const qint64 previous = head.bytesReceived;
  head.bytesReceived = bytesReceived;
  if (ms != 0 && bytesReceived != previous) {
    Q_EMIT fragmentProgress(ms, static_cast<quint32>(bytesReceived - previous));
  }
}

// Gives up the requests still waiting for an address. If 5, 6 and 7 were asked and only 5 was
// answered, 6 and 7 are dropped and reported while 5 goes on. The ids are collected first because
// receivers may change _requests.
void AVFragmentLoader::onAnswerTimeout() {
  std::vector<quint64> unanswered;
  for (const Request& request : _requests) {
    if (request.urlRequested) {
      unanswered.push_back(request.id);
    }
  }
  std::erase_if(_requests, [](const Request& request) { return request.urlRequested; });
  _wakeEvent.set();
  beginDownload();
  // A receiver of the outcome may drop the loader.
  const QPointer<AVFragmentLoader> self(this);
  for (const quint64 id : unanswered) {
    qWarning() << "no fragment address in time" << id;
    Q_EMIT fragmentDownloadError(id);
    if (!self) {
      return;
    }
  }
}

void AVFragmentLoader::onStall() {
  if (_requests.empty() || !_requests.front().reply) {
    return;
  }
  qDebug() << "Request stall detected" << _requests.front().id;
  // The abort ends in onRequestFinished() as an error, so a stalled download goes through the
  // normal retries.
  _requests.front().reply->abort();
}

// Reads the signing time and lifetime from the address itself; if either is missing or unreadable,
// it counts as expired. Signed at 12:00:00 for 300 seconds, it runs out at 12:05:00 and is refused
// after 12:04:00.
bool AVFragmentLoader::isUrlExpired(const QUrl& url) {
  const QUrlQuery query(url);
  const QDateTime date =
      QDateTime::fromString(query.queryItemValue("X-Amz-Date"), "yyyyMMdd'T'hhmmsst");
  bool numeric = false;
  const uint lifetime = query.queryItemValue("X-Amz-Expires").toUInt(&numeric);
  if (!date.isValid() || !numeric) {
    return true;
  }
  const QDateTime expiry = date.addSecs(static_cast<qint64>(lifetime));
  return QDateTime::currentDateTimeUtc().msecsTo(expiry) < kExpiryMarginSeconds * 1000;
}

QUrl AVFragmentLoader::getURLFromCache(quint64 id) {
  const auto entry = _urlCache.find(id);
  if (entry == _urlCache.end()) {
    return {};
  }
  if (isUrlExpired(entry.value())) {
    _urlCache.erase(entry);
    return {};
  }
  return entry.value();
}

void AVFragmentLoader::addURLToCache(quint64 id, const QUrl& url) {
  const QUrlQuery query(url);
  // Without both values isUrlExpired() would reject the address at the first lookup, so storing it
  // is pointless.
  if (query.queryItemValue("X-Amz-Date").isEmpty() || query.queryItemValue("X-Amz-Expires").isEmpty()) {
    return;
  }
  _urlCache.insert(id, url);
}

// getURLFromCache() removes an expired address only when its id is looked up; this also removes
// those not asked for again.
void AVFragmentLoader::clearCache() {
  _urlCache.removeIf([](const QHash<quint64, QUrl>::iterator entry) { return isUrlExpired(entry.value()); });
}

}  // namespace Orvo::CloudArchive
