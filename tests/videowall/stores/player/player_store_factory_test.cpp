#include "player_store_fixture.h"
#include "session_cloud_service.h"
#include "videowall/stores/player/player_store_factory.h"

#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::types::ComplexRole;
using orvo::desktop::videowall::v1::types::SessionContext;
using test::SessionCloudService;

// The test program's application is made by the player store tests' environment.

struct SessionCase {
  const char* name;
  enum { kEmpty, kKordel, kCompany, kUser } kind;
  std::vector<ComplexRole::Role> roles;
  bool installation;
  bool possible;
};

void PrintTo(const SessionCase& c, std::ostream* os) {
  *os << c.name;
}

class PlayerStoreFactoryTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(PlayerStoreFactoryTest, TheAccessRequestFollowsTheSessionWhenTheStoreIsMade) {
  const SessionCase& c = GetParam();
  test::PlayerStoreProgram program;
  SessionCloudService cloud(nullptr);
  cloud.connected = true;
  switch (c.kind) {
    case SessionCase::kKordel:
      cloud.context.mutable_kordel_context();
      break;
    case SessionCase::kCompany: {
      auto* company = cloud.context.mutable_company_context();
      for (const ComplexRole::Role role : c.roles) {
        company->mutable_complex_role()->add_roles(role);
      }
      company->mutable_provided_services()->set_installation(c.installation);
      break;
    }
    case SessionCase::kUser:
      cloud.context.mutable_user_context();
      break;
    case SessionCase::kEmpty:
      break;
  }
  PlayerStoreFactory factory;
  factory.settingsService = program.settings;
  factory.channelPreviewService = program.previews;
  factory.cloudService = &cloud;

  std::unique_ptr<IPlayerStore> store(factory(&program.root));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->parent(), &program.root);
  EXPECT_EQ(store->isAccessRequestPossible(), c.possible);

  // A later session does not reach the store.
  cloud.context.mutable_kordel_context();
  EXPECT_EQ(store->isAccessRequestPossible(), c.possible);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PlayerStoreFactoryTest,
    ::testing::Values(
        SessionCase{"Kordel", SessionCase::kKordel, {}, false, true},
        SessionCase{"HeadOfInstallersWithInstallation", SessionCase::kCompany, {ComplexRole::HEAD_OF_INSTALLERS}, true, true},
        SessionCase{"InstallerWithInstallation", SessionCase::kCompany, {ComplexRole::OPERATOR, ComplexRole::INSTALLER}, true,
                    true},
        SessionCase{"InstallerWithoutInstallation", SessionCase::kCompany, {ComplexRole::INSTALLER}, false, false},
        SessionCase{"OperatorOnly", SessionCase::kCompany, {ComplexRole::OPERATOR}, true, false},
        SessionCase{"OwnerOnly", SessionCase::kCompany, {ComplexRole::OWNER}, true, false},
        SessionCase{"User", SessionCase::kUser, {}, true, false},
        SessionCase{"Empty", SessionCase::kEmpty, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktop::videowall
