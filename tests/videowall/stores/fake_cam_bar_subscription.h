#pragma once

#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <QString>

#include <utility>

namespace desktop::videowall::test {

// The camera bar of one space, delivered by the test.
class FakeCamBarSubscription : public CamBarSubscription {
  Q_OBJECT

public:
  explicit FakeCamBarSubscription(QString space) : _space(std::move(space)) {}

  Cambar getCambar() const override { return cambar; }
  QString spaceId() const override { return _space; }
  void setSessionContext(const orvo::desktop::videowall::v1::types::SessionContext&) override {}

  // The model arrives: no longer loading, then updated() as the real subscription does.
  void deliver(Cambar value) {
    cambar = std::move(value);
    setIsLoading(false);
    Q_EMIT updated();
  }

  Cambar cambar;

private:
  QString _space;
};

}  // namespace desktop::videowall::test
