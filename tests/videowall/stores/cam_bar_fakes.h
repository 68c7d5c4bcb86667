#pragma once

#include "fake_cam_bar_subscription.h"
#include "videowall/services/space_list_service/space_list_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <QString>

#include <map>
#include <memory>

// The cloud streams behind the camera bar, fed by the tests.
namespace desktop::videowall::test {

// One shared subscription per space while someone holds it, like the real service.
class FakeStreamCambarService : public StreamCambarService {
  Q_OBJECT

public:
  FakeStreamCambarService() : StreamCambarService(nullptr) {}

  std::shared_ptr<CamBarSubscription> subscribe(QString spaceId) override {
    if (auto live = held[spaceId].lock()) {
      return live;
    }
    auto made = std::make_shared<FakeCamBarSubscription>(spaceId);
    held[spaceId] = made;
    return made;
  }

  FakeCamBarSubscription* live(const QString& spaceId) { return held[spaceId].lock().get(); }

  std::map<QString, std::weak_ptr<FakeCamBarSubscription>> held;
};

class FakeSpaceSubscription : public SpaceSubscription {
  Q_OBJECT

public:
  systems::orvo::api::desktop::v2::common::space::Space getSpace() override { return space; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return loading; }

  void deliver(systems::orvo::api::desktop::v2::common::space::Space value) {
    space = std::move(value);
    loading = false;
    Q_EMIT updated();
  }

  systems::orvo::api::desktop::v2::common::space::Space space;
  bool loading = true;
};

class FakeSpaceService : public SpaceService {
  Q_OBJECT

public:
  FakeSpaceService() : SpaceService(nullptr) {}

  std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) override {
    subscribed << spaceId;
    return subscription;
  }

  std::shared_ptr<FakeSpaceSubscription> subscription = std::make_shared<FakeSpaceSubscription>();
  QStringList subscribed;
};

class FakeSpaceListSubscription : public SpaceListSubscription {
  Q_OBJECT

public:
  explicit FakeSpaceListSubscription(bool forward) : _forward(forward) {}

  std::vector<CambarSpace> getSpaces() const override { return spaces; }
  bool isForward() const override { return _forward; }
  int64_t pageSize() const override { return 91; }

  void deliver(std::vector<CambarSpace> value) {
    spaces = std::move(value);
    Q_EMIT updated();
  }

  std::vector<CambarSpace> spaces;

private:
  bool _forward;
};

// Every request gets a subscription of its own; the last one is kept for the test to answer.
class FakeSpaceListService : public SpaceListService {
  Q_OBJECT

public:
  FakeSpaceListService() : SpaceListService(nullptr) {}

  std::shared_ptr<SpaceListSubscription> subscribe(
      systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination pagination,
      QString searchPhrase) override {
    requests.push_back({pagination, searchPhrase});
    auto made = std::make_shared<FakeSpaceListSubscription>(pagination.has_forward_inclusive_pagination_token());
    last = made;
    return made;
  }
  int64_t pageSize() const override { return 91; }

  std::vector<std::pair<systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination, QString>>
      requests;
  std::weak_ptr<FakeSpaceListSubscription> last;
};

}  // namespace desktop::videowall::test
