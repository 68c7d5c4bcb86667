/*
 * Keeps one page of spaces current with a coroutine that sends the stored request and reads
 * answers until the call ends. A success answer replaces the page, a failure answer empties it,
 * and a broken call leaves it as it was. After the call it pauses and emits disconnected(), on
 * which the service hands in a new stream through restart. The request is built once, so a
 * reopened call asks for the same page again.
 */
#include "videowall/services/space_list_service/space_list_subscription_impl.h"

#include "videowall/model/space_rules.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <rpc_client/call_failure_report.h>


#include <QLoggingCategory>
#include <QUrl>

#include <chrono>
#include <utility>

Q_LOGGING_CATEGORY(lcSpaceListStream, "space_list_stream")

namespace desktop::videowall {

namespace {

// Spaces out retries: a call that fails at once is repeated about once a second, not in a tight
// loop.
constexpr std::chrono::milliseconds kReopenDelay{1000};

// Pictures are fetched from the web only: a link of any other scheme (a local file, say) is dropped.
QString imageUrl(const std::string& url) {
  const QString text = QString::fromStdString(url);
  const QString scheme = QUrl(text).scheme();
  // A link without a scheme, such as img/a.png, yields an empty one and is dropped too; a scheme
  // in capitals passes.
  return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
                 scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
             ? text
             : QString();
}

CambarSpace cambarSpaceOf(const systems::orvo::api::desktop::v2::common::space::LiteSpace& space) {
  const model::SpaceListEntry entry = model::spaceListEntryOf(space);
  // The values are matched by position: swapping two of the neighbouring strings would still
  // compile and show the wrong data.
  return CambarSpace{QString::fromStdString(entry.spaceId),
                     QString::fromStdString(entry.spaceName),
                     QString::fromStdString(entry.hubId),
                     imageUrl(entry.iconUrl),
                     imageUrl(entry.previewUrl),
                     QString::fromStdString(entry.paginationToken),
                     static_cast<int32_t>(entry.hubConnectionStatus)};
}

}  // namespace

SpaceListSubscriptionImpl::SpaceListSubscriptionImpl(const Pagination& pagination, const QString& searchPhrase,
                                                     int pageSize, ContextRole role)
    : m_pageSize(pageSize) {
  *m_request.mutable_pagination_token() = pagination;
  // Always present on the wire, also when empty.
  m_request.set_search_phrase(searchPhrase.toStdString());
  // Needs a size of 0 or more, which the service keeps to: -1 would become 4294967295 here.
  m_request.set_limit(static_cast<uint32_t>(pageSize));
  m_request.set_context_role(role);
}

std::vector<CambarSpace> SpaceListSubscriptionImpl::getSpaces() const { return m_spaces; }

bool SpaceListSubscriptionImpl::isForward() const { return m_isForward; }

int64_t SpaceListSubscriptionImpl::pageSize() const { return m_pageSize; }

void SpaceListSubscriptionImpl::restart(std::shared_ptr<Stream> stream) {
  // The running call, or its pause before a retry, ends first, so that two coroutines never fill
  // the same page.
  m_task.cancel();
  m_stream = std::move(stream);
  restart();
}

void SpaceListSubscriptionImpl::restart() {
  qCCritical(lcSpaceListStream) << "try restart";
  m_task = CoroUtils::spawn(QtAsio::Executor<true>(this), start());
}

void SpaceListSubscriptionImpl::stop() {
  m_task.cancel();
  m_stream.reset();
  m_isForward = true;
  // A cancelled coroutine does not get to clear the flag itself. The spaces already read stay, and
  // updated() is not emitted.
  setIsLoading(false);
}

boost::asio::awaitable<void> SpaceListSubscriptionImpl::start() {
  setIsLoading(true);
  if (!m_stream) {
    qCCritical(lcSpaceListStream) << "Stream is not initialized, cannot start.";
    co_return;
  }
  // A stream serves one call: dropped with the call's end, it cancels a call the cloud holds open.
  co_await orvo::desktop::reportCallFailure(run(std::move(m_stream)),
                                            [this](const grpc::Status& status) { reportFailure(status); });
  co_await QtAsio::sleep(kReopenDelay);
  // Has to stay the last step: the service's handler calls restart, which cancels and replaces the
  // task this coroutine runs in.
  Q_EMIT disconnected();
}

boost::asio::awaitable<void> SpaceListSubscriptionImpl::run(std::shared_ptr<Stream> stream) {
  co_await stream->start(m_request);
  Response response;
  while (co_await stream->read(response)) {
    // Loading ends with the first answer of either kind; later answers on the same call are live
    // changes to the page.
    setIsLoading(false);
    if (response.has_success()) {
      onSuccess(response.success());
    } else if (response.has_failure()) {
      // After its failure answer the cloud may hold the call open for as long as it likes: it is
      // left without waiting for its status.
      onFailure(response.failure());
      // Only this call ends: start() goes on to its pause and disconnected(), so the page is asked
      // for again.
      co_return;
    }
  }
  co_await stream->finish();
}

void SpaceListSubscriptionImpl::onSuccess(const Response::Success& success) {
  // An answer carries the page as a whole, not a change to it: after 3 spaces, an answer with 2
  // leaves 2.
  m_spaces.clear();
  m_spaces.reserve(static_cast<size_t>(success.spaces_size()));
  for (const auto& space : success.spaces()) {
    m_spaces.push_back(cambarSpaceOf(space));
  }
  // Set before updated(), because readers query the page and its direction from that signal.
  m_isForward = m_request.pagination_token().has_forward_inclusive_pagination_token();
  Q_EMIT updated();
}

void SpaceListSubscriptionImpl::onFailure(const Response::Failure& failure) {
  if (failure.has_bad_request()) {
    Q_EMIT errorOccurred(Server::kBadRequest);
  } else {
    Q_EMIT errorOccurred(Server::kUnknown);
    qCDebug(lcSpaceListStream) << "Unknown error occurred in SpaceListSubscriptionImpl:"
                               << static_cast<int>(failure.error_case());
  }
  // Emptied after errorOccurred, so a direct handler of the error still sees the old page and the
  // updated() below announces the empty one.
  m_spaces.clear();
  m_isForward = true;
  Q_EMIT updated();
}

void SpaceListSubscriptionImpl::reportFailure(const grpc::Status& status) {
  qCCritical(lcSpaceListStream) << "SpaceList stream failed with status:"
                                << QString::fromStdString(status.error_message());
  // A refused permission is told apart from other failures, which are all reported as unknown.
  Q_EMIT errorOccurred(status.error_code() == grpc::StatusCode::PERMISSION_DENIED ? Server::kPermissionDenied
                                                                                  : Server::kUnknown);
  // The page held so far stays readable.
  setIsLoading(false);
}

}  // namespace desktop::videowall
