#pragma once

#include "videowall/services/service.h"

#include "orvo/desktop/videowall/v1/ipc/service.pb.h"

#include <boost/asio/awaitable.hpp>

#include <string>

namespace desktop::videowall {

// The link to the desktop application that started the video wall.
class DesktopIpcService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // The channel to the desktop application is ready.
  virtual bool isConnected() const = 0;
  // Points the link at the desktop application's address; an empty one takes the link down.
  virtual void setHostname(const std::string& hostname) = 0;
  // Asks the desktop application to show a camera channel's settings; returns at once.
  virtual void openVideoEdgeSettings(std::string spaceId, std::string videoEdgeId, std::string channelId) = 0;
  // Completes when the desktop application has answered; a failure is logged, not thrown.
  virtual boost::asio::awaitable<void> openSpace(std::string spaceId) = 0;
  // The desktop application's tabs. A failure is logged and then thrown, so that an unreachable
  // desktop application is never mistaken for one without tabs.
  virtual boost::asio::awaitable<orvo::desktop::videowall::v1::ipc::FetchTabsResponse> fetchTabs() = 0;

Q_SIGNALS:
  void connectedChanged(bool connected);
  // The desktop application's address is served by a process of another user: the link took
  // nothing from it and takes no other peer there.
  void peerRefused();
};

}  // namespace desktop::videowall
