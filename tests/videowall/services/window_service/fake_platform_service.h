/*
 * Stands in for the platform service in window tests by appending each notification to one list,
 * tagged "store" or "window", so a test can check the objects and their order together.
 */
#pragma once

#include "videowall/services/platform_service/i_platform_service.h"

#include <string>
#include <utility>
#include <vector>

namespace desktop::videowall::test {

// Records what it is told, in order.
class FakePlatformService : public IPlatformService {
  Q_OBJECT

public:
  using Call = std::pair<std::string, QObject*>;

  using IPlatformService::IPlatformService;

  void onWindowStoreCreated(QObject* windowStore) override { calls.emplace_back("store", windowStore); }
  void onWindowCreated(QObject* window) override { calls.emplace_back("window", window); }

  std::vector<Call> calls;
};

}  // namespace desktop::videowall::test
