/*
 * Keeps a local copy of one space in step with a server stream. restart() spawns start(), which
 * lets run() read the stream message by message; each message either changes m_space or reports an
 * error, and users learn of it by signal. When the call has ended, start() waits for the reopen
 * delay and emits disconnected(), which asks the owner for a fresh stream. The request is fixed at
 * construction and serves each of these calls.
 */
#include "videowall/services/space_service/space_subscription_impl.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <rpc_client/call_failure_report.h>


#include <QLoggingCategory>

#include <chrono>
#include <utility>

Q_LOGGING_CATEGORY(lcSpaceStream, "space_stream")

namespace desktop::videowall {

namespace {

constexpr std::chrono::milliseconds kReopenDelay{1000};

}  // namespace

SpaceSubscriptionImpl::SpaceSubscriptionImpl(QString spaceId) { m_request.set_space_id(spaceId.toStdString()); }

systems::orvo::api::desktop::v2::common::space::Space SpaceSubscriptionImpl::getSpace() { return m_space; }

// Compares ids as UTF-8 bytes, so case matters, and the first room with the id wins. A room with
// an empty name gives an empty string that is not null, which tells it from a missing room.
QString SpaceSubscriptionImpl::getRoomName(const QString& roomId) const {
  const std::string id = roomId.toStdString();
  for (const auto& room : m_space.rooms()) {
    if (room.id() == id) {
      return QString::fromStdString(room.name());
    }
  }
  return QString();
}

bool SpaceSubscriptionImpl::isLoading() { return m_loading; }

void SpaceSubscriptionImpl::restart(std::shared_ptr<Stream> stream) {
  // The old task is cancelled before the stream is replaced, since start() reads m_stream when it
  // runs.
  m_task.cancel();
  m_stream = std::move(stream);
  restart();
}

void SpaceSubscriptionImpl::restart() {
  qCCritical(lcSpaceStream) << "try restart";
  m_task = CoroUtils::spawn(QtAsio::Executor<true>(this), start());
}

void SpaceSubscriptionImpl::stop() {
  // The task spans all of start(), so cancelling it covers the pause before disconnected() as well
  // as the call.
  m_task.cancel();
  m_stream.reset();
  m_loading = false;
}

boost::asio::awaitable<void> SpaceSubscriptionImpl::start() {
  m_loading = true;
  if (!m_stream) {
    qCCritical(lcSpaceStream) << "Stream is not initialized, cannot start.";
    // Ends without disconnected(), so a missing stream does not set off a reopen loop.
    co_return;
  }
  // run() gets its own shared pointer, so resetting m_stream does not destroy a stream that the
  // coroutine still uses.
  co_await orvo::desktop::reportCallFailure(run(m_stream),
                                            [this](const grpc::Status& status) { reportFailure(status); });
  co_await QtAsio::sleep(kReopenDelay);
  Q_EMIT disconnected();
}

boost::asio::awaitable<void> SpaceSubscriptionImpl::run(std::shared_ptr<Stream> stream) {
  co_await stream->start(m_request);
  Response response;
  while (co_await stream->read(response)) {
    // The first message of whatever kind ends the loading state. A failure answer does not leave
    // the loop, so a later snapshot can fill the space again.
    m_loading = false;
    switch (response.response_case()) {
      case Response::kSuccess:
        onSuccess(response.success());
        break;
      case Response::kFailure:
        onFailure(response.failure());
        break;
      case Response::RESPONSE_NOT_SET:
        qCCritical(lcSpaceStream) << "Received empty response from stream.";
        Q_EMIT errorOccurred(Server::kUnknown);
        break;
    }
  }
  co_await stream->finish();
}

void SpaceSubscriptionImpl::onSuccess(const Response::Success& success) {
  switch (success.success_case()) {
    case Response::Success::kSnapshot:
      m_space = success.snapshot();
      Q_EMIT updated();
      break;
    case Response::Success::kUpdate:
      onUpdate(success.update());
      break;
    case Response::Success::kUpdates:
      // The updates are applied in list order and each one signals for itself: three profile
      // updates emit updated() three times.
      for (const auto& update : success.updates().updates()) {
        onUpdate(update);
      }
      break;
    case Response::Success::SUCCESS_NOT_SET:
      break;
  }
}

// Replaces the named part of the space as a whole and leaves the rest alone. Only the profile and
// the current member are handled here; the rooms change with a snapshot.
void SpaceSubscriptionImpl::onUpdate(const Response::Success::Update& update) {
  switch (update.entity_case()) {
    case Response::Success::Update::kProfile:
      *m_space.mutable_profile() = update.profile();
      Q_EMIT updated();
      break;
    case Response::Success::Update::kCurrentMember:
      *m_space.mutable_current_member() = update.current_member();
      Q_EMIT updated();
      break;
    default:
      break;
  }
}

void SpaceSubscriptionImpl::onFailure(const Response::Failure& failure) {
  switch (failure.error_case()) {
    case Response::Failure::kBadRequest:
      Q_EMIT errorOccurred(Server::kBadRequest);
      break;
    case Response::Failure::kSpaceNotFound:
      Q_EMIT errorOccurred(Server::kNotFound);
      break;
    case Response::Failure::kPermissionDenied:
      Q_EMIT errorOccurred(Server::kPermissionDenied);
      break;
    case Response::Failure::ERROR_NOT_SET:
      Q_EMIT errorOccurred(Server::kUnknown);
      break;
  }
  // Cleared after errorOccurred(), so a directly connected handler of the error still reads the
  // old space; updated() then makes users re-read an empty one.
  m_space.Clear();
  Q_EMIT updated();
}

// A call that ends with a bad status empties the space just as a failure answer does. Codes other
// than the two named ones, such as UNAVAILABLE, are reported as kUnknown.
void SpaceSubscriptionImpl::reportFailure(const grpc::Status& status) {
  qCCritical(lcSpaceStream) << "Space subscription failed with status:" << static_cast<int>(status.error_code())
                            << QString::fromStdString(status.error_message());
  switch (status.error_code()) {
    case grpc::StatusCode::PERMISSION_DENIED:
      Q_EMIT errorOccurred(Server::kPermissionDenied);
      break;
    case grpc::StatusCode::NOT_FOUND:
      Q_EMIT errorOccurred(Server::kNotFound);
      break;
    default:
      Q_EMIT errorOccurred(Server::kUnknown);
      break;
  }
  m_space.Clear();
  Q_EMIT updated();
}

}  // namespace desktop::videowall
