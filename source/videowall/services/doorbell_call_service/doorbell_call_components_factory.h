#pragma once

#include "videowall/services/doorbell_call_service/call_ringer.h"
#include "videowall/services/window_service/simple_window.h"
#include "videowall/stores/events/doorbell_call_content_store.h"

#include <memory>
#include <string>

namespace desktop::videowall {

// What a doorbell call session is made of, built from the rest of the application.
class DoorbellCallComponentsFactory {
public:
  virtual ~DoorbellCallComponentsFactory() = default;

  // Empty when the window cannot be made.
  virtual std::unique_ptr<SimpleWindow> createCallNotification(std::shared_ptr<DoorbellCallContentStore> store) = 0;
  virtual std::shared_ptr<DoorbellCallContentStore> createCallContentStore(const std::string& spaceId,
                                                                           const std::string& videoEdgeId,
                                                                           const std::string& channelId,
                                                                           const std::string& deviceName) = 0;
  // Empty when the window cannot be made.
  virtual std::unique_ptr<SimpleWindow> createCallWindow(std::shared_ptr<DoorbellCallContentStore> store) = 0;
  virtual std::unique_ptr<CallRinger> createCallRinger() = 0;
};

}  // namespace desktop::videowall
