/*
 * Declares the receiving end of a scenario stream: the stream runner asks it for a request, then
 * feeds it responses and the final status. Public callbacks sort what arrives and pass it to the
 * private handlers, which change the table and emit the inherited signals. The class needs no
 * Q_OBJECT because it adds no signals or slots of its own.
 */
#pragma once

#include "videowall/services/automation_scenarios_service/automation_scenarios_service_subscription.h"

#include <v3/hx27svc/service/stream_home_automation_control/request.pb.h>

#include <grpcpp/support/status.h>

#include <QHash>
#include <QLoggingCategory>

#include <string>

namespace desktop::videowall {

Q_DECLARE_LOGGING_CATEGORY(automation_scenarios_service_stream)

// The scenario table of one space fed by the home-automation control stream.
class AutomationScenariosServiceSubscriptionImpl : public AutomationScenariosServiceSubscription {
public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_home_automation_control::
      StreamHomeAutomationControlRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_home_automation_control::
      StreamHomeAutomationControlResponse;

  explicit AutomationScenariosServiceSubscriptionImpl(std::string spaceId);

  std::vector<AutoArmByInactivityScenario> getAutoArmByInactivityScenarios() const override;

  // Called by the stream runner.
  Request createRequest() const;
  void onResponse(const Response& response);
  void onFinished();
  void onFailure(const grpc::Status& status);

private:
  void onSuccess(const Response::Success& success);
  // For a failure the server reports as a message; it ends like the status overload, with an error
  // signal, an empty table and updated().
  void onFailure(const Response::Failure& failure);
  void onSnapshot(const Response::Success::Snapshot& snapshot);
  void onUpdate(const Response::Success::Update& update);

  std::string m_spaceId;
  // Keyed by scenario id, so a scenario sent twice takes one entry.
  QHash<std::string, AutoArmByInactivityScenario> m_scenarios;
};

}  // namespace desktop::videowall
