/*
 * Derives from a session context the values that depend on who is signed in and in which role:
 * storage keys, the spaces-list role, the right to request access, video rights and the alarm
 * company. The functions keep no state and work from their arguments alone.
 */
#include "videowall/model/session_rules.h"

#include <algorithm>

namespace desktop::videowall::model {

using orvo::desktop::videowall::v1::types::ComplexRole;
using orvo::desktop::videowall::v1::types::SessionContext;
namespace user = systems::orvo::api::desktop::v2::common::user;

UserKey userKeyOf(const SessionContext& context) {
  // A user thus has separate saved data for each company and one shared set for all other
  // contexts.
  return {context.user_id(), context.has_company_context() ? context.company_context().company_id() : std::string()};
}

// User "u1" in company "c7" gives "u1_c7"; outside a company the separator stays, giving "u1_". A
// changed format would no longer find arrangements saved under the old keys.
std::string windowKeyOf(const UserKey& key) { return key.userId + "_" + key.companyId; }

user::ContextRole spaceListContextRole(const SessionContext& context) {
  // Without a default label, a compiler can warn when a new context kind is not handled here.
  switch (context.context_case()) {
    case SessionContext::kKordelContext:
    case SessionContext::kUserContext:
      return user::CONTEXT_ROLE_KORDEL;
    case SessionContext::kCompanyContext:
    case SessionContext::CONTEXT_NOT_SET:
      break;
  }
  return user::CONTEXT_ROLE_COMPANY;
}

bool hasContext(const SessionContext& context) { return context.context_case() != SessionContext::CONTEXT_NOT_SET; }

bool canRequestAccess(const SessionContext& context) {
  if (context.has_kordel_context()) {
    return true;
  }
  if (!context.has_company_context()) {
    return false;
  }
  const auto& company = context.company_context();
  const auto& roles = company.complex_role().roles();
  // One matching role is enough; a member without roles is no installer.
  const bool installer = std::any_of(roles.begin(), roles.end(), [](int role) {
    return role == ComplexRole::HEAD_OF_INSTALLERS || role == ComplexRole::INSTALLER;
  });
  return installer && company.provided_services().installation();
}

// Outside a company context the list is ignored even when it is filled, and an unset context gets
// all rights too.
VideoRights sessionVideoRights(const SessionContext& context,
                               const google::protobuf::RepeatedField<int>& employeeAccessRights) {
  return context.has_company_context() ? videoRightsFromEmployeeAccessRights(employeeAccessRights)
                                       : VideoRights::all();
}

std::string alarmCompanyId(const SessionContext& context) {
  // This is the cluster company's id, a different field from the company_id that userKeyOf reads;
  // the two are not interchangeable.
  return context.has_company_context() ? context.company_context().cluster_company_id() : std::string();
}

}  // namespace desktop::videowall::model
