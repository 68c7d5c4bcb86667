/*
 * Sends one hub command as a coroutine and turns the reply into an outcome. The start method
 * spawns the coroutine on an executor bound to this object; it awaits the call, stores answer and
 * outcome, and only then emits finished, so listeners find both already set.
 */
#include "videowall/services/hub_service/hub_command_subscription_impl.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcHubSubscription, "hub_subscription")

namespace desktop::videowall {

HubCommandSubscriptionImpl::HubCommandSubscriptionImpl(RpcClient client, HubCommand command, QObject* parent)
    : HubCommandSubscription(parent), m_command(std::move(command)), m_client(std::move(client)) {}

void HubCommandSubscriptionImpl::start() {
  m_task = CoroUtils::spawn(QtAsio::Executor<true>(this), sendHubCommand());
}

HubCommandSubscription::Outcome HubCommandSubscriptionImpl::outcome() const { return m_outcome; }

std::optional<HubCommandSubscriptionImpl::HubCommand::Answer> HubCommandSubscriptionImpl::answer() const {
  return m_answer;
}

boost::asio::awaitable<void> HubCommandSubscriptionImpl::sendHubCommand() {
  try {
    const HubCommand::Result result =
        co_await m_client.call<&::HubService::Stub::PrepareAsyncsendHubCommand>(m_command);
    // When the reply carries no answer, m_answer stays empty.
    if (result.statuses_case() == HubCommand::Result::kAnswer) {
      m_answer = result.answer();
    }
    // An empty optional never equals a value, so a missing answer takes the rejected branch as
    // well.
    if (m_answer == HubCommand::SUCCESS) {
      m_outcome = Outcome::kSucceeded;
    } else {
      // A refused command must not pass for a switched valve.
      m_outcome = Outcome::kRejected;
      qCWarning(lcHubSubscription) << "Hub did not carry out the command, answer:"
                                   << (m_answer ? HubCommand::Answer_Name(*m_answer).c_str() : "none");
    }
  } catch (const std::exception& error) {
    m_outcome = Outcome::kFailed;
    qCCritical(lcHubSubscription) << "sendHubCommand failed" << error.what();
  }
  // Reached after success, rejection and a caught exception alike; the hub service waits for this
  // signal to let go of the command.
  Q_EMIT finished();
}

}  // namespace desktop::videowall
