#pragma once

#include "videowall/services/cloud_service/cloud_service.h"

namespace desktop::videowall::test {

// A cloud with the session the test sets, connected when the test says so.
class SessionCloudService : public CloudService {
  Q_OBJECT

public:
  using CloudService::CloudService;
  bool isConnected() const override { return connected; }
  orvo::desktop::videowall::v1::types::SessionContext sessionContext() const override { return context; }
  Configuration configuration() const override { return {}; }
  void setConfiguration(const Configuration&) override {}
  void connectIfReachable() override {}

  orvo::desktop::videowall::v1::types::SessionContext context;
  bool connected = false;
};

}  // namespace desktop::videowall::test
