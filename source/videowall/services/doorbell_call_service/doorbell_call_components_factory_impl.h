#pragma once

#include "videowall/services/doorbell_call_service/doorbell_call_components_factory.h"

#include <memory>

namespace desktop::videowall {

class MultiSpaceVideoWallService;
class QmlComponentCreator;
class StoreContextService;
class WindowService;

// Builds a call's parts from the program's services: the content store on the global store context,
// both windows from their documents, and a ringer on Qt Multimedia.
class DoorbellCallComponentsFactoryImpl : public DoorbellCallComponentsFactory {
public:
  // None of the services is owned; the component creator is kept alive with the factory.
  DoorbellCallComponentsFactoryImpl(WindowService& windowService, StoreContextService& storeContextService,
                                    MultiSpaceVideoWallService& videoWallService,
                                    std::shared_ptr<QmlComponentCreator> componentCreator);

  std::unique_ptr<SimpleWindow> createCallNotification(std::shared_ptr<DoorbellCallContentStore> store) override;
  std::shared_ptr<DoorbellCallContentStore> createCallContentStore(const std::string& spaceId,
                                                                   const std::string& videoEdgeId,
                                                                   const std::string& channelId,
                                                                   const std::string& deviceName) override;
  std::unique_ptr<SimpleWindow> createCallWindow(std::shared_ptr<DoorbellCallContentStore> store) override;
  std::unique_ptr<CallRinger> createCallRinger() override;

private:
  WindowService& _windowService;
  StoreContextService& _storeContextService;
  MultiSpaceVideoWallService& _videoWallService;
  std::shared_ptr<QmlComponentCreator> _componentCreator;
};

}  // namespace desktop::videowall
