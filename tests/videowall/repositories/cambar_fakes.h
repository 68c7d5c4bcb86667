#pragma once

#include <videowall/services/space_service/space_service.h>
#include <videowall/services/stream_cambar_service/cam_bar_subscription_impl.h>
#include <videowall/services/stream_cambar_service/stream_cambar_service.h>

#include <google/protobuf/text_format.h>

#include <QHash>

#include <memory>
#include <stdexcept>
#include <string>

// In-process stand-ins for the camera-bar and space services, for the tests of the repositories
// that read them: the test feeds the subscriptions the cloud's messages itself.
namespace desktop::videowall::test {

template <typename Message>
Message parsedMessage(const std::string& text) {
  Message message;
  if (!google::protobuf::TextFormat::ParseFromString(text, &message)) {
    throw std::invalid_argument("not a message: " + text);
  }
  return message;
}

// One camera-bar subscription per space, kept alive here; no stream runs.
class LocalCambarService : public StreamCambarService {
public:
  LocalCambarService() : StreamCambarService(nullptr) {}

  std::shared_ptr<CamBarSubscription> subscribe(QString spaceId) override {
    ++subscribeCalls;
    auto& subscription = subscriptions[spaceId];
    if (!subscription) {
      subscription = std::make_shared<CamBarSubscriptionImpl>(spaceId);
    }
    return subscription;
  }

  // Delivers a snapshot (text of a StreamCambarResponse.Success) as the stream would.
  void deliver(const QString& spaceId, const std::string& success) {
    auto& subscription = *subscriptions.value(spaceId);
    subscription.setIsLoading(false);
    subscription.onSuccess(parsedMessage<CamBarSubscriptionImpl::Response::Success>(success));
  }

  QHash<QString, std::shared_ptr<CamBarSubscriptionImpl>> subscriptions;
  int subscribeCalls = 0;
};

class LocalSpaceSubscription : public SpaceSubscription {
public:
  systems::orvo::api::desktop::v2::common::space::Space getSpace() override { return space; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return loading; }

  systems::orvo::api::desktop::v2::common::space::Space space;
  bool loading = true;
};

class LocalSpaceService : public SpaceService {
public:
  LocalSpaceService() : SpaceService(nullptr) {}

  std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) override {
    auto& subscription = subscriptions[spaceId];
    if (!subscription) {
      subscription = std::make_shared<LocalSpaceSubscription>();
    }
    return subscription;
  }

  QHash<QString, std::shared_ptr<LocalSpaceSubscription>> subscriptions;
};

}  // namespace desktop::videowall::test
