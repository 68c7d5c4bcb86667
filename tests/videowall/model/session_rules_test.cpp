#include "videowall/model/session_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using orvo::desktop::videowall::v1::types::ComplexRole;
using orvo::desktop::videowall::v1::types::SessionContext;
namespace user = systems::orvo::api::desktop::v2::common::user;

SessionContext kordelContext(const std::string& userId) {
  SessionContext context;
  context.set_user_id(userId);
  context.mutable_kordel_context();
  return context;
}

SessionContext userContext(const std::string& userId) {
  SessionContext context;
  context.set_user_id(userId);
  context.mutable_user_context();
  return context;
}

SessionContext companyContext(const std::string& userId, const std::string& companyId,
                              const std::vector<ComplexRole::Role>& roles = {}, bool installation = false) {
  SessionContext context;
  context.set_user_id(userId);
  auto* company = context.mutable_company_context();
  company->set_company_id(companyId);
  company->set_cluster_company_id("cluster-" + companyId);
  for (const auto role : roles) {
    company->mutable_complex_role()->add_roles(role);
  }
  company->mutable_provided_services()->set_installation(installation);
  return context;
}

TEST(SessionRules, KeysPerUserAndWindow) {
  struct Row {
    const char* name;
    SessionContext context;
    UserKey key;
    std::string windowKey;
  };
  const std::vector<Row> rows{
      {"no context", SessionContext(), {"", ""}, "_"},
      {"user id without context", [] { SessionContext c; c.set_user_id("u1"); return c; }(), {"u1", ""}, "u1_"},
      {"kordel", kordelContext("u1"), {"u1", ""}, "u1_"},
      {"user", userContext("u2"), {"u2", ""}, "u2_"},
      {"company", companyContext("u3", "c9"), {"u3", "c9"}, "u3_c9"},
      {"company with empty user", companyContext("", "c9"), {"", "c9"}, "_c9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(userKeyOf(row.context), row.key);
    EXPECT_EQ(windowKeyOf(userKeyOf(row.context)), row.windowKey);
  }
}

TEST(SessionRules, SpaceListContextRole) {
  struct Row {
    const char* name;
    SessionContext context;
    user::ContextRole role;
    bool hasContext;
  };
  const std::vector<Row> rows{
      {"no context asks as company", SessionContext(), user::CONTEXT_ROLE_COMPANY, false},
      {"kordel", kordelContext("u"), user::CONTEXT_ROLE_KORDEL, true},
      {"user asks as kordel", userContext("u"), user::CONTEXT_ROLE_KORDEL, true},
      {"company", companyContext("u", "c"), user::CONTEXT_ROLE_COMPANY, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(spaceListContextRole(row.context), row.role);
    EXPECT_EQ(hasContext(row.context), row.hasContext);
  }
}

TEST(SessionRules, AccessRequestOffer) {
  struct Row {
    const char* name;
    SessionContext context;
    bool offered;
  };
  const std::vector<Row> rows{
      {"no context", SessionContext(), false},
      {"kordel", kordelContext("u"), true},
      {"user", userContext("u"), false},
      {"operator and installer without installation",
       companyContext("u", "c", {ComplexRole::OPERATOR, ComplexRole::INSTALLER}, false), false},
      {"operator and installer with installation",
       companyContext("u", "c", {ComplexRole::OPERATOR, ComplexRole::INSTALLER}, true), true},
      {"head of installers with installation", companyContext("u", "c", {ComplexRole::HEAD_OF_INSTALLERS}, true),
       true},
      {"owner with installation", companyContext("u", "c", {ComplexRole::OWNER}, true), false},
      {"owner without installation", companyContext("u", "c", {ComplexRole::OWNER}, false), false},
      {"no roles with installation", companyContext("u", "c", {}, true), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(canRequestAccess(row.context), row.offered);
  }
}

TEST(SessionRules, VideoRightsCountOnlyInCompanyContext) {
  google::protobuf::RepeatedField<int> ptzTwiceAndUnknown;
  ptzTwiceAndUnknown.Add(10);
  ptzTwiceAndUnknown.Add(10);
  ptzTwiceAndUnknown.Add(99);
  const google::protobuf::RepeatedField<int> none;
  const VideoRights ptzOnly{.ptzControl = true};
  struct Row {
    const char* name;
    SessionContext context;
    const google::protobuf::RepeatedField<int>* rights;
    VideoRights expected;
  };
  const std::vector<Row> rows{
      {"no context grants all", SessionContext(), &none, VideoRights::all()},
      {"kordel grants all", kordelContext("u"), &none, VideoRights::all()},
      {"user grants all", userContext("u"), &ptzTwiceAndUnknown, VideoRights::all()},
      {"company: PTZ only", companyContext("u", "c"), &ptzTwiceAndUnknown, ptzOnly},
      {"company: empty list grants none", companyContext("u", "c"), &none, VideoRights()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sessionVideoRights(row.context, *row.rights), row.expected);
  }
}

TEST(SessionRules, AlarmCompanyId) {
  EXPECT_EQ(alarmCompanyId(companyContext("u", "c1")), "cluster-c1");
  EXPECT_EQ(alarmCompanyId(kordelContext("u")), "");
  EXPECT_EQ(alarmCompanyId(userContext("u")), "");
  EXPECT_EQ(alarmCompanyId(SessionContext()), "");
}

}  // namespace
}  // namespace desktop::videowall::model
