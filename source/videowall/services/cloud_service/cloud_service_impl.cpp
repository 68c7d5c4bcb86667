#include "videowall/services/cloud_service/cloud_service_impl.h"

#include "videowall/services/cloud_service/call_metadata.h"
#include "videowall/services/cloud_service/metadata_interceptor_factory.h"

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <QLoggingCategory>

#include <string_view>
#include <vector>

Q_LOGGING_CATEGORY(lcCloudService, "cloud_service")

namespace desktop::videowall {

CloudServiceImpl::CloudServiceImpl(QObject* parent) : CloudService(parent), m_client("cloud_client") {
  connect(&m_client, &QtGrpcClient::connectedChanged, this, &CloudService::connectedChanged);
}

void CloudServiceImpl::init(const boost::property_tree::ptree& /*configuration*/) {
  if (!QNetworkInformation::loadDefaultBackend()) {
    qCWarning(lcCloudService) << "Failed to load network information backend";
    return;
  }
  connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
          &CloudServiceImpl::onReachabilityChanged);
}

void CloudServiceImpl::shutdown() { disconnectFromServer(); }

void CloudServiceImpl::stopGrpcThread() { m_client.stop(); }

bool CloudServiceImpl::isConnected() const { return m_client.isConnected(); }

orvo::desktop::videowall::v1::types::SessionContext CloudServiceImpl::sessionContext() const {
  return m_configuration.sessionContext;
}

CloudService::Configuration CloudServiceImpl::configuration() const { return m_configuration; }

void CloudServiceImpl::setConfiguration(const Configuration& configuration) {
  if (configuration == m_configuration) {
    return;
  }
  if (configuration.cloudHostname.empty()) {
    // A log-out ends the session: the stored configuration goes with the channel, so that no later
    // reconnect request brings the old session back and the same log-in afterwards connects again.
    disconnectFromServer();
    m_configuration = configuration;
    return;
  }
  m_configuration = configuration;
  connectToServer();
  Q_EMIT sessionContextChanged(m_configuration.sessionContext);
}

void CloudServiceImpl::connectIfReachable() {
  if (m_reachable) {
    connectToServer();
  }
}

agrpc::GrpcContext& CloudServiceImpl::context() { return m_client.context(); }

std::shared_ptr<grpc::Channel> CloudServiceImpl::channel() const { return m_client.channel(); }

void CloudServiceImpl::connectToServer() {
  if (m_configuration.cloudHostname.empty()) {
    return;
  }
  qCInfo(lcCloudService) << "connect to " << QString::fromStdString(m_configuration.cloudHostname) << " with ssl"
                         << (m_configuration.useSsl ? "enabled" : "disabled");
  qCInfo(lcCloudService) << "metadata map size" << m_configuration.metadata.size();
  if (!m_configuration.useSsl && !m_configuration.isLoopback() && !m_configuration.isUnixSocket()) {
    qCWarning(lcCloudService) << "TLS is off for a remote host: the call metadata travels in clear";
  }

  grpc::ChannelArguments arguments;
  arguments.SetInt("grpc.keepalive_permit_without_calls", 1);
  arguments.SetInt("grpc.keepalive_time_ms", 60500);
  arguments.SetInt("grpc.http2.max_pings_without_data", 0);
  arguments.SetInt("grpc.keepalive_timeout_ms", 1000);

  const std::shared_ptr<grpc::ChannelCredentials> credentials =
      m_configuration.useSsl ? grpc::SslCredentials(grpc::SslCredentialsOptions())
                             : grpc::InsecureChannelCredentials();

  std::vector<std::unique_ptr<grpc::experimental::ClientInterceptorFactoryInterface>> factories;
  factories.push_back(std::make_unique<orvo::desktop::rpc::MetadataInterceptorFactory>(
      std::make_shared<const orvo::desktop::rpc::MetadataMap>(checkedCallMetadata(m_configuration.metadata))));

  std::shared_ptr<grpc::Channel> channel = grpc::experimental::CreateCustomChannelWithInterceptors(
      m_configuration.cloudHostname, credentials, arguments, std::move(factories));
  m_client.setChannel(channel);
  Q_EMIT channelChanged(channel);
}

void CloudServiceImpl::disconnectFromServer() {
  if (!m_client.channel()) {
    return;
  }
  qCInfo(lcCloudService) << "disconnect from " << QString::fromStdString(m_configuration.cloudHostname);
  m_client.setChannel(nullptr);
  Q_EMIT channelChanged(nullptr);
}

void CloudServiceImpl::onReachabilityChanged(QNetworkInformation::Reachability reachability) {
  qCInfo(lcCloudService) << "reachability changed" << reachability;
  const bool reachable = reachability != QNetworkInformation::Reachability::Disconnected &&
                         reachability != QNetworkInformation::Reachability::Local;
  if (reachable == m_reachable) {
    return;
  }
  m_reachable = reachable;
  if (reachable) {
    connectToServer();
  } else {
    disconnectFromServer();
  }
}

}  // namespace desktop::videowall
