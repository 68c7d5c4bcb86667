/*
 * Turns the messages of one space's stream into a table of scenarios keyed by scenario id. A
 * snapshot replaces the table, an update changes one entry, and a failure empties it, whether it
 * comes as a gRPC status or as a message inside the stream. Listeners are told through updated()
 * after the table has changed, and through errorOccurred() before it is emptied.
 */
#include "videowall/services/automation_scenarios_service/automation_scenarios_service_subscription_impl.h"

#include <utility>

namespace desktop::videowall {

Q_LOGGING_CATEGORY(automation_scenarios_service_stream, "automation_scenarios_service_stream")

namespace {

using UpdateType = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::UpdateType;

}  // namespace

AutomationScenariosServiceSubscriptionImpl::AutomationScenariosServiceSubscriptionImpl(std::string spaceId)
    : m_spaceId(std::move(spaceId)) {}

std::vector<AutomationScenariosServiceSubscription::AutoArmByInactivityScenario>
AutomationScenariosServiceSubscriptionImpl::getAutoArmByInactivityScenarios() const {
  // The hash gives no fixed order, so callers that show the list must sort it themselves.
  return {m_scenarios.cbegin(), m_scenarios.cend()};
}

AutomationScenariosServiceSubscriptionImpl::Request AutomationScenariosServiceSubscriptionImpl::createRequest() const {
  Request request;
  request.set_space_id(m_spaceId);
  return request;
}

void AutomationScenariosServiceSubscriptionImpl::onResponse(const Response& response) {
  switch (response.response_case()) {
    case Response::kFailure: onFailure(response.failure()); break;
    case Response::kSuccess: onSuccess(response.success()); break;
    case Response::RESPONSE_NOT_SET:
      // An empty message is logged only: the table stays and no signal goes out.
      qCCritical(automation_scenarios_service_stream) << "Received empty response from stream";
      break;
  }
}

// Nothing to do at the end of a stream: the last known scenarios stay readable.
void AutomationScenariosServiceSubscriptionImpl::onFinished() {}

void AutomationScenariosServiceSubscriptionImpl::onFailure(const grpc::Status& status) {
  qCCritical(automation_scenarios_service_stream).noquote()
      << "Automation scenarios stream failed with status:" << static_cast<int>(status.error_code())
      << QString::fromStdString(status.error_message());
  // Codes without their own case become kUnknown: UNAVAILABLE, for example, reaches listeners that
  // way.
  switch (status.error_code()) {
    case grpc::StatusCode::PERMISSION_DENIED: Q_EMIT errorOccurred(Server::kPermissionDenied); break;
    case grpc::StatusCode::NOT_FOUND: Q_EMIT errorOccurred(Server::kNotFound); break;
    default: Q_EMIT errorOccurred(Server::kUnknown); break;
  }
  // Members are used after an emit, so the object must outlive a listener that drops its last
  // pointer in the slot; the service's deferred deletion sees to that. A directly connected
  // listener still reads the old scenarios during errorOccurred().
  m_scenarios.clear();
  Q_EMIT updated();
}

void AutomationScenariosServiceSubscriptionImpl::onFailure(const Response::Failure& failure) {
  switch (failure.error_case()) {
    case Response::Failure::kBadRequest: Q_EMIT errorOccurred(Server::kBadRequest); break;
    case Response::Failure::kPermissionDenied: Q_EMIT errorOccurred(Server::kPermissionDenied); break;
    case Response::Failure::kNotFound: Q_EMIT errorOccurred(Server::kNotFound); break;
    // Protobuf also reports an error kind unknown to this build as not set.
    case Response::Failure::ERROR_NOT_SET: Q_EMIT errorOccurred(Server::kUnknown); break;
  }
  m_scenarios.clear();
  Q_EMIT updated();
}

void AutomationScenariosServiceSubscriptionImpl::onSuccess(const Response::Success& success) {
  switch (success.response_case()) {
    case Response::Success::kUpdate: onUpdate(success.update()); break;
    case Response::Success::kSnapshot: onSnapshot(success.snapshot()); break;
    case Response::Success::RESPONSE_NOT_SET: break;
  }
}

void AutomationScenariosServiceSubscriptionImpl::onSnapshot(const Response::Success::Snapshot& snapshot) {
  // Scenarios absent from the snapshot must disappear, so the table is emptied before it is
  // filled. An empty snapshot leaves an empty table and is still announced.
  m_scenarios.clear();
  for (const auto& entity : snapshot.entities()) {
    if (entity.has_auto_arm_by_inactivity_scenario()) {
      m_scenarios.insert(entity.auto_arm_by_inactivity_scenario().scenario_id(),
                         entity.auto_arm_by_inactivity_scenario());
    }
  }
  Q_EMIT updated();
}

void AutomationScenariosServiceSubscriptionImpl::onUpdate(const Response::Success::Update& update) {
  // Updates about other kinds of entity end here without a signal, since the table did not change.
  if (!update.entity().has_auto_arm_by_inactivity_scenario()) {
    return;
  }
  const auto& scenario = update.entity().auto_arm_by_inactivity_scenario();
  // Just the removal type deletes; other types insert or overwrite. An update for a known id
  // replaces its scenario, and one for a new id adds it, so a repeated update does no harm.
  if (update.update_type() == UpdateType::UPDATE_TYPE_REMOVE) {
    m_scenarios.remove(scenario.scenario_id());
  } else {
    m_scenarios.insert(scenario.scenario_id(), scenario);
  }
  Q_EMIT updated();
}

}  // namespace desktop::videowall
