#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace agrpc {
class GrpcContext;
}

namespace desktop::videowall {

class CloudService;

class MultiSpaceVideoWallServiceImpl : public MultiSpaceVideoWallService {
  Q_OBJECT

public:
  MultiSpaceVideoWallServiceImpl(agrpc::GrpcContext& context, std::unique_ptr<MultiSpaceVideoWallStreamFactory> factory,
                                 CloudService* cloudService, QObject* parent);
  ~MultiSpaceVideoWallServiceImpl() override;

  void shutdown() override;
  std::shared_ptr<MultiSpaceVideoWallSubscription> subscribe(const QString& spaceId, const QString& edgeId,
                                                             const QString& channelId, SubscriptionType type) override;
  int getLimitExceededValue() const override;
  EmployeeAccessRights getEmployeeAccessRights() const override;

  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  void channelChanged(const std::shared_ptr<grpc::Channel>& channel);

private Q_SLOTS:
  void setLimitExceededValue(int value);
  void setEmployeeAccessRights(const multispace::VideoWallEmployeeAccessRights& employeeAccessRights);
  void onSessionContextChanged();
  void onVideoWallChannels(const google::protobuf::RepeatedPtrField<multispace::VideoWallChannel>& channels);
  void onZombieChannels(const google::protobuf::RepeatedPtrField<multispace::VideoWallZombieChannel>& channels);
  void onLimitVideoWallChannels(
      const google::protobuf::RepeatedPtrField<multispace::VideoWallLimitExceededChannel>& channels);
  void onVideoWallChannelPermissionsUpdated(const std::string& spaceId,
                                            const multispace::VideoWallChannelsPermissions& permissions);
  void onVideoWallChannelUpdated(const std::string& spaceId, const multispace::VideoWallChannelUpdated& channelUpdate);
  void onVideoWallEdgeUpdated(const std::string& spaceId, const multispace::VideoWallVideoEdgeUpdated& edgeUpdate);
  void onSpaceSubscriptionRemoved(const std::string& spaceId);
  void onEdgeSubscriptionRemoved(const std::string& spaceId, const std::string& edgeId);
  void onChannelSubscriptionRemoved(const std::string& spaceId, const std::string& edgeId,
                                    const std::string& channelId);

private:
  using ChannelRecord = std::shared_ptr<multispace::VideoWallChannel>;

  void createStream();
  // Marks the key's live subscription as one the cloud serves, asking the cloud once.
  void subscribeAtCloud(const QSourceId& key);
  // The key's subscription object is gone: the cloud is told when it served it.
  void unsubscribe(const QSourceId& key);
  // The stored record of the key, made empty when the key has none yet.
  multispace::VideoWallChannel& recordFor(const QSourceId& key);
  void createSecondaryChannels(const multispace::VideoWallChannel& channel);
  // The live subscriptions, each kept alive for the caller: a signal handler may drop the last
  // other reference to one while the service walks them.
  std::vector<std::pair<QSourceId, std::shared_ptr<MultiSpaceVideoWallSubscription>>> liveSubscriptions() const;
  std::shared_ptr<MultiSpaceVideoWallSubscription> liveSubscription(const QSourceId& key) const;
  void notifyAllSubscribers();

  QHash<QSourceId, ChannelRecord> m_channels;
  QHash<QSourceId, std::weak_ptr<MultiSpaceVideoWallSubscription>> m_subscriptions;
  // Keys of live subscriptions that some holder took as primary: subscribed at the cloud until the
  // object goes.
  QSet<QSourceId> m_cloudKeys;
  agrpc::GrpcContext& m_context;
  std::unique_ptr<MultiSpaceVideoWallStreamFactory> m_streamFactory;
  std::shared_ptr<grpc::Channel> m_channel;
  std::shared_ptr<MultiSpaceVideoWallStream> m_stream;
  int m_limitExceededValue = 0;
  // A company's employee holds no right until the cloud's first rights message for the session.
  EmployeeAccessRights m_employeeAccessRights = EmployeeAccessRights::none();
  CloudService* m_cloudService;
};

}  // namespace desktop::videowall
