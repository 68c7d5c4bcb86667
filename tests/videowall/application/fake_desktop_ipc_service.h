#pragma once

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"

#include <string>
#include <vector>

namespace desktop::videowall::test {

// A desktop link whose state the test sets.
class FakeDesktopIpcService : public DesktopIpcService {
  Q_OBJECT

public:
  using DesktopIpcService::DesktopIpcService;

  bool isConnected() const override { return _connected; }
  void setHostname(const std::string& hostname) override { hostnames.push_back(hostname); }
  void openVideoEdgeSettings(std::string, std::string, std::string) override {}
  boost::asio::awaitable<void> openSpace(std::string) override { co_return; }
  boost::asio::awaitable<orvo::desktop::videowall::v1::ipc::FetchTabsResponse> fetchTabs() override {
    co_return orvo::desktop::videowall::v1::ipc::FetchTabsResponse{};
  }

  // As the real link does: the state is already the new one when the signal goes out.
  void setConnected(bool connected) {
    _connected = connected;
    Q_EMIT connectedChanged(connected);
  }

  std::vector<std::string> hostnames;

private:
  bool _connected = false;
};

}  // namespace desktop::videowall::test
