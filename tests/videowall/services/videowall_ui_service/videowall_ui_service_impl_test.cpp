/*
 * Checks that the container finds a service registered through its concrete type both under its
 * interface and under that type, and that the service still has the application object as its
 * parent afterwards.
 */
#include "videowall/services/videowall_ui_service/videowall_ui_service_impl.h"

#include "videowall/services/service_container.h"

#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

// The desktop link finds the service by its interface.
TEST(VideowallUiServiceImplTest, IsFoundUnderItsInterface) {
  QObject application;
  ServiceContainer container;
  auto* service = new VideowallUiServiceImpl(nullptr, &application);

  container.registerService(service);

  EXPECT_EQ(container.get<VideowallUiService>(), service);
  EXPECT_EQ(container.get<VideowallUiServiceImpl>(), service);
  EXPECT_EQ(service->parent(), &application);
}

}  // namespace
}  // namespace desktop::videowall
