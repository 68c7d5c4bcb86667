/*
 * Builds hub commands and keeps each one alive until it has finished. The valve switch fills in
 * the message; createHubCommandSubscription then checks the ids, wraps the message in a
 * subscription and records it, and the caller starts it. The command's finished signal removes the
 * record.
 */
#include "videowall/services/hub_service/hub_service_impl.h"

#include <videowall/checks/checks.h>

#include <rpc_client/logging_rpc_client_observer.h>

#include <v1/hub/main/object_type.pb.h>

namespace desktop::videowall {

namespace hub = systems::orvo::hx27::grpc::v1::hub::main;

HubServiceImpl::HubServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : HubService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>("HubService")) {}

std::shared_ptr<HubCommandSubscription> HubServiceImpl::createHubCommandSubscription(
    const QString& hubId, const QString& deviceId, const HubCommandSubscriptionImpl::HubCommand& command) {
  VIDEOWALL_CHECK_RETURN(!hubId.isEmpty(), "hubId should not be empty", nullptr);
  VIDEOWALL_CHECK_RETURN(!deviceId.isEmpty(), "deviceId should not be empty", nullptr);

  auto subscription = std::make_shared<HubCommandSubscriptionImpl>(m_client, command);
  // The address is unique among the entries, because an entry keeps its object alive and the
  // address cannot be reused meanwhile.
  const QString key = QString::number(reinterpret_cast<quintptr>(subscription.get()));
  // From here the caller may drop its own pointer once it has started the command.
  m_commands.insert(key, subscription);
  // Queued: the command is still inside its own signal, and inside the task that emits it.
  connect(
      subscription.get(), &HubCommandSubscription::finished, this, [this, key] { m_commands.remove(key); },
      Qt::QueuedConnection);
  return subscription;
}

std::shared_ptr<HubCommandSubscription> HubServiceImpl::switchValvora(const QString& hubId, const QString& deviceId,
                                                                      bool on) {
  hub::HubCommand command;
  command.set_hub_id(hubId.toStdString());
  // Points into the command itself, so the setters below fill the message that is sent.
  hub::DeviceCommand* device = command.mutable_device_command();
  device->set_device_id(deviceId.toStdString());
  device->set_type(on ? hub::DeviceCommand::SWITCH_ON : hub::DeviceCommand::SWITCH_OFF);
  device->set_device_type(hub::VALVORA);
  // Empty ids are caught only in this call, which then returns null and the filled message is
  // discarded.
  return createHubCommandSubscription(hubId, deviceId, command);
}

void HubServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_client.setChannel(channel);
  // Emitted last, so a directly connected slot runs when the client already has the channel.
  Q_EMIT channelChanged(channel);
}

}  // namespace desktop::videowall
