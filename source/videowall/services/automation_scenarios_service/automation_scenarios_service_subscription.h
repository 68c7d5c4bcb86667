/*
 * Offers the current scenarios of a space as a list to poll, with signals that tell when to read
 * it again or that the stream failed.
 */
#pragma once

#include "videowall/services/server_error/server_error.h"

#include <v3/hx27svc/service/stream_home_automation_control/response.pb.h>

#include <QObject>

#include <vector>

namespace desktop::videowall {

// The auto-arm-by-inactivity scenarios of one space, kept current by the cloud.
class AutomationScenariosServiceSubscription : public QObject {
  Q_OBJECT

public:
  using AutoArmByInactivityScenario = systems::orvo::api::ecosystem::v3::hx27svc::service::
      stream_home_automation_control::StreamHomeAutomationControlResponse::Success::Entity::AutoArmByInactivityScenario;

  using QObject::QObject;

  virtual std::vector<AutoArmByInactivityScenario> getAutoArmByInactivityScenarios() const = 0;

Q_SIGNALS:
  // Carries no data: read the list again. It also follows a failure, when the list has become
  // empty.
  void updated();
  void errorOccurred(Server::Error e);
};

}  // namespace desktop::videowall
