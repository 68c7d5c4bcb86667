/*
 * Runs HTTP transfers as one-shot sessions on the event loop: metadata gathers in the reply and is
 * handed over as one buffer, while a package goes to its file chunk by chunk. startDownloading
 * sends the request and connects the reply's signals; a size limit or the stall timer may abort
 * the reply, which makes it finish at once, so onFinished judges success, oversize, stall and
 * network errors alike. The callback is moved out of the session before it is called, so it runs
 * at most once and may destroy the session. Failure reaches it as an empty buffer or false.
 */
#include "qt_downloaders.h"

#include "log.h"
#include "url_scheme.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace Updates {

namespace {

QString utf8(const std::string& text)
{
  // The size is passed along, so a zero byte inside the text does not end the conversion.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString unsupportedUrl(const std::string& url)
{
  return QStringLiteral("Refusing a URL that is not http or https: ") + utf8(loggableUrl(url));
}

// Qt's error text quotes the whole URL; it is shown as a log line shows URLs.
QString replyError(const QNetworkReply& reply)
{
  const QUrl url = reply.url();
  QString text = reply.errorString();
  const QString shown = utf8(loggableUrl(url.toString(QUrl::FullyEncoded).toStdString()));
  // The error text may hold the URL in decoded, encoded or display form (a space as itself or as
  // %20), so each form is replaced by the same loggable text.
  for (const QString& quoted : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
    text.replace(quoted, shown);
  return text;
}

QString failureOf(const QNetworkReply& reply, bool stalled, std::chrono::milliseconds stallTimeout)
{
  // An aborted reply reports just a cancelled operation, so the flag decides first and gives the
  // real cause.
  if (stalled)
    return QStringLiteral("Nothing received for %1 ms").arg(stallTimeout.count());
  return replyError(reply);
}

// Aborts `reply` once nothing has arrived for `bound`, setting `stalled` first. Qt's own transfer
// time-out is not used: it does not bound the request a redirect leads to, and a redirect to a silent
// server held the transfer for ever.
void abortOnStall(QNetworkReply& reply, QObject& session, std::chrono::milliseconds bound, bool& stalled)
{
  // As a child of the reply the timer is deleted with it and needs no owner of its own.
  auto* timer = new QTimer(&reply);
  timer->setSingleShot(true);
  timer->setInterval(bound);
  // Starting a running timer begins the full interval again: with a bound of 30000 ms, data
  // arriving after 29 s moves the deadline to 59 s, so a slow but steady transfer goes on.
  const auto restart = [timer] { timer->start(); };
  QObject::connect(&reply, &QNetworkReply::metaDataChanged, timer, restart);
  QObject::connect(&reply, &QNetworkReply::redirected, timer, restart);
  QObject::connect(&reply, &QNetworkReply::downloadProgress, timer, restart);
  QObject::connect(&reply, &QNetworkReply::finished, timer, &QTimer::stop);
  // The session is the context object, so the connection ends with it and the timer cannot later
  // write to a flag that is gone.
  QObject::connect(timer, &QTimer::timeout, &session, [&reply, &stalled] {
    // Must precede abort, which runs onFinished before it returns: that handler reads the flag,
    // and its callback may destroy the session holding it.
    stalled = true;
    reply.abort();
  });
  // Started with the request, so a server that never answers is bounded too.
  timer->start();
}

} // namespace

void deleteNetworkReply(QNetworkReply* reply)
{
  if (reply != nullptr)
    reply->deleteLater();
}

// ---- metadata ----

QtMetadataDownloader::QtMetadataDownloader(QNetworkAccessManager& manager,
                                           const std::map<std::string, std::string>& headers,
                                           std::chrono::milliseconds stallTimeout)
    : manager(manager), headers(headers), stallTimeout(stallTimeout)
{
}

std::unique_ptr<UpdateMetadataDownloader::DownloadSession> QtMetadataDownloader::createMetadataDownloadSession()
{
  // The session makes its own header list but borrows the manager, which must outlive it.
  return std::make_unique<MetadataDownloadSession>(manager, headers, stallTimeout);
}

QtMetadataDownloader::MetadataDownloadSession::MetadataDownloadSession(
    QNetworkAccessManager& manager, const std::map<std::string, std::string>& headerMap,
    std::chrono::milliseconds stallTimeout)
    : manager(manager), stallTimeout(stallTimeout)
{
  // The views point into temporaries that last until the end of the statement; append has made its
  // own copies by then.
  for (const auto& [name, value] : headerMap)
    headers.append(QAnyStringView(utf8(name)), QAnyStringView(utf8(value)));
}

QtMetadataDownloader::MetadataDownloadSession::~MetadataDownloadSession()
{
  // Cleared before the abort below, which enters onFinished: the owner must not be called from
  // inside this destructor.
  callback = nullptr;
  if (reply)
    reply->abort();
  reply.reset();
}

void QtMetadataDownloader::MetadataDownloadSession::startDownloading(const std::string& url,
                                                                     DownloadMetadataCallback done)
{
  // A refused URL leaves no reply, so the separate flag is what makes a second start throw in that
  // case. It is not reset, so a finished session cannot be reused either.
  if (started || reply)
    throw std::runtime_error("Session is already in progress");
  started = true;
  NEXVER_LOG(info, "Downloading metadata from ", loggableUrl(url));
  if (!isDownloadUrl(url)) {
    // Stored before the failure is queued, so abort() can still take it and answer first.
    callback = std::move(done);
    failLater(unsupportedUrl(url));
    return;
  }
  QNetworkRequest request(downloadUrl(url));
  for (qsizetype k = 0; k < headers.size(); ++k)
    request.setRawHeader(headers.nameAt(k).toString().toUtf8(), headers.valueAt(k).toByteArray());
  // The transfer advances from the event loop, so the handlers connected below miss no signal.
  reply.reset(manager.get(request));
  callback = std::move(done);
  // Connected ahead of onFinished: slots run in order of connection, so the timer has stopped
  // before the callback can destroy the session.
  abortOnStall(*reply, *this, stallTimeout, stalled);
  connect(reply.get(), &QNetworkReply::finished, this, [this] { onFinished(); });
  connect(reply.get(), &QNetworkReply::downloadProgress, this,
          [this](qint64 received, qint64 total) { onDownloadProgress(received, total); });
}

void QtMetadataDownloader::MetadataDownloadSession::abort()
{
  NEXVER_LOG(info, "Aborting metadata download");
  // Taken out first, so the onFinished that reply->abort() triggers returns silently and the owner
  // hears once, below, before this call returns. A call before the start or after the result
  // reports nothing.
  DownloadMetadataCallback done = std::exchange(callback, nullptr);
  if (reply)
    reply->abort();
  if (done)
    done(Buffer());
}

void QtMetadataDownloader::MetadataDownloadSession::onDownloadProgress(qint64 received, qint64 total)
{
  // An unknown total is -1 and passes. Exactly 1048576 bytes are allowed; an announced 1048577
  // aborts before the body has arrived.
  if (tooLarge || (received <= kMaxMetadataDownloadSize && total <= kMaxMetadataDownloadSize))
    return;
  tooLarge = true;
  // Finishes the reply at once; onFinished reports the failure, and this session may be gone after.
  reply->abort();
}

void QtMetadataDownloader::MetadataDownloadSession::failLater(const QString& reason)
{
  // Delivered from the event loop like a network failure: the owner may destroy the session in its
  // callback, which it must not do inside startDownloading.
  QMetaObject::invokeMethod(
      this,
      [this, reason] {
        // Null when abort() came between queuing and delivery. If the session was destroyed
        // instead, Qt drops the queued call, as the session is its context.
        if (!callback)
          return;
        NEXVER_LOG(error, "Metadata download failed: ", reason);
        std::exchange(callback, nullptr)(Buffer());
      },
      Qt::QueuedConnection);
}

void QtMetadataDownloader::MetadataDownloadSession::onFinished()
{
  // Null when abort() or the destructor ended the reply; there is nobody left to tell.
  if (!callback)
    return;
  DownloadMetadataCallback done = std::exchange(callback, nullptr);
  // Tested before the reply's error, because the abort for size sets an error as well and would
  // hide the reason.
  if (tooLarge) {
    NEXVER_LOG(error, "Metadata download failed: ", "Metadata exceeds the maximum size of ",
               kMaxMetadataDownloadSize, " bytes");
    done(Buffer());
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    NEXVER_LOG(error, "Metadata download failed: ", failureOf(*reply, stalled, stallTimeout));
    done(Buffer());
    return;
  }
  NEXVER_LOG(info, "Metadata download finished successfully");
  const QByteArray bytes = reply->readAll();
  // Progress signals need not report every byte count, so the limit is checked again on what was
  // really read.
  if (bytes.size() > kMaxMetadataDownloadSize) {
    NEXVER_LOG(error, "Metadata download failed: ", "Metadata exceeds the maximum size of ",
               kMaxMetadataDownloadSize, " bytes");
    done(Buffer());
    return;
  }
  // An empty body gives an empty buffer, which the receiver cannot tell from a failure.
  done(Buffer(bytes.begin(), bytes.end()));
}

// ---- package ----

QtUpdatePackageDownloader::QtUpdatePackageDownloader(QNetworkAccessManager& manager,
                                                     std::chrono::milliseconds stallTimeout)
    : manager(manager), stallTimeout(stallTimeout)
{
}

std::unique_ptr<UpdatePackageDownloader::DownloadSession> QtUpdatePackageDownloader::createFileDownloadSession(
    const std::filesystem::path& target, std::uint64_t maxSize)
{
  return std::make_unique<FileDownloadSession>(manager, target, maxSize, stallTimeout);
}

// Opens the target at once, emptying an existing file, so a path that cannot be written throws
// from createFileDownloadSession rather than during the transfer.
QtUpdatePackageDownloader::FileDownloadSession::FileDownloadSession(QNetworkAccessManager& manager,
                                                                    const std::filesystem::path& target,
                                                                    std::uint64_t maxSize,
                                                                    std::chrono::milliseconds stallTimeout)
    : manager(manager), stallTimeout(stallTimeout), file(QString::fromStdString(target.string())), maxSize(maxSize)
{
  // Unbuffered: every chunk reaches the file as it arrives, nothing waits in memory.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw std::runtime_error("Failed to open file for writing: " + target.string());
}

QtUpdatePackageDownloader::FileDownloadSession::~FileDownloadSession()
{
  // Aborting a running reply still enters onFinished, which removes the partial file and then
  // finds no callback to call.
  callback = nullptr;
  if (reply)
    reply->abort();
  reply.reset();
}

void QtUpdatePackageDownloader::FileDownloadSession::startDownloading(const std::string& url,
                                                                      DownloadPackageCallback done)
{
  if (started || reply)
    throw std::runtime_error("Session is already in progress");
  started = true;
  NEXVER_LOG(info, "Downloading update package from ", loggableUrl(url), " into ", file.fileName());
  if (!isDownloadUrl(url)) {
    callback = std::move(done);
    failLater(unsupportedUrl(url));
    return;
  }
  // No extra headers are set: this downloader is given none, unlike the metadata one.
  QNetworkRequest request(downloadUrl(url));
  reply.reset(manager.get(request));
  callback = std::move(done);
  abortOnStall(*reply, *this, stallTimeout, stalled);
  connect(reply.get(), &QNetworkReply::readyRead, this, [this] { onReadyRead(); });
  connect(reply.get(), &QNetworkReply::finished, this, [this] { onFinished(); });
  connect(reply.get(), &QNetworkReply::downloadProgress, this,
          [this](qint64 received, qint64 total) { onDownloadProgress(received, total); });
}

void QtUpdatePackageDownloader::FileDownloadSession::abort()
{
  NEXVER_LOG(info, "Aborting update package download");
  DownloadPackageCallback done = std::exchange(callback, nullptr);
  if (reply)
    reply->abort();
  // Needed when no reply was running; otherwise onFinished has already closed and removed the
  // file. A call after success removes the complete file too.
  file.close();
  file.remove();
  if (done)
    done(false);
}

bool QtUpdatePackageDownloader::FileDownloadSession::exceedsLimit(qint64 bytes) const
{
  // The sign is tested before the cast: an unknown total of -1 would become 18446744073709551615
  // and exceed every smaller limit.
  return bytes > 0 && static_cast<std::uint64_t>(bytes) > maxSize;
}

void QtUpdatePackageDownloader::FileDownloadSession::onDownloadProgress(qint64 received, qint64 total)
{
  if (tooLarge || (!exceedsLimit(received) && !exceedsLimit(total)))
    return;
  tooLarge = true;
  reply->abort();
}

void QtUpdatePackageDownloader::FileDownloadSession::onReadyRead()
{
  // Data signalled after the file was closed or the limit passed is ignored.
  if (!file.isOpen() || tooLarge)
    return;
  const QByteArray chunk = reply->readAll();
  // With maxSize 1000 and 900 written, a chunk of 100 is kept; one of 101 is dropped whole and the
  // file stays at 900 bytes.
  if (written + static_cast<std::uint64_t>(chunk.size()) > maxSize) {
    // Never more on disk than the signed size; the reply finishes at once and onFinished reports it.
    tooLarge = true;
    reply->abort();
    return;
  }
  file.write(chunk);
  written += static_cast<std::uint64_t>(chunk.size());
}

void QtUpdatePackageDownloader::FileDownloadSession::failLater(const QString& reason)
{
  QMetaObject::invokeMethod(
      this,
      [this, reason] {
        if (!callback)
          return;
        // The constructor has already created the file, so it is removed before false is reported.
        file.close();
        NEXVER_LOG(error, "Update package download failed: ", reason);
        file.remove();
        std::exchange(callback, nullptr)(false);
      },
      Qt::QueuedConnection);
}

void QtUpdatePackageDownloader::FileDownloadSession::onFinished()
{
  // Takes bytes still waiting when the reply ends. This may set tooLarge, so the result is
  // computed afterwards.
  if (!tooLarge && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
    onReadyRead();
  file.flush();
  // Closed before the callback, which may want to open, hash or move the file.
  file.close();
  // A body shorter than maxSize still succeeds here; PackageVerifierImpl compares the exact size.
  const bool ok = !tooLarge && reply->error() == QNetworkReply::NoError;
  if (!ok) {
    if (tooLarge)
      NEXVER_LOG(error, "Update package download failed: ", "Update package exceeds its expected size of ", maxSize,
                 " bytes");
    else
      NEXVER_LOG(error, "Update package download failed: ", failureOf(*reply, stalled, stallTimeout));
    file.remove();
  } else {
    NEXVER_LOG(info, "Update package downloaded successfully to ", file.fileName());
  }
  // The clean-up above runs even without a callback, which is how a destroyed session gets rid of
  // its file.
  if (callback)
    std::exchange(callback, nullptr)(ok);
}

} // namespace Updates
