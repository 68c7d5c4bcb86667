/*
 * Registers small test services in a container and compares what it finds, lists and logs with
 * tables of expected answers. A service is filed under its own class and the classes above it, up
 * to but not including Service, so it is found by implementation or by interface. A null or an
 * already taken key is a failed check: it writes a critical line and throws, or aborts in debug
 * mode. A lookup that finds nothing only logs through Qt and gives null. The debug mode is shared
 * by the whole process, so tests that change it must put it back or do so in a child process.
 */
#include "videowall/services/service_container.h"

#include "test_services.h"
#include "videowall/checks/checks.h"
#include "videowall/support/child_process_log.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/spdlog_capture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <csignal>
#include <functional>

namespace desktop::videowall {
namespace {

using test::ChildProcessLog;
using test::ClockService;
using test::GreetingService;
using test::GreetingServiceImpl;
using test::LoudGreetingServiceImpl;
using test::PlainGreetingServiceImpl;
using test::QtMessageCapture;
using test::SpdlogCapture;
using test::UnregisteredService;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Defined above the lines built from it: namespace constants are initialised from top to bottom,
// and checkLine reads this one while that goes on.
const std::string kContainerSource = "source/videowall/services/service_container.cpp";

// Builds the log line of a failed check: expression, message, then source and line, as in "at
// source/videowall/services/service_container.cpp:33".
std::string checkLine(std::string_view expression, std::string_view message, int line) {
  return fmt::format("critical: Check failed: {} - {} at {}:{}", expression, message, kContainerSource, line);
}

// 33 and 36 are the places of the two checks in the container's source. Moving a check there means
// changing the number here.
const std::string kNullLine = checkLine("!(service)", "Service pointer is null", 33);
const std::string kDuplicateLine = checkLine("!(!_servicesMap.contains(iface))", "Service already registered", 36);

// The services are children of owner, which deletes them with itself. It is declared first because
// the others are built with its address. The greeting and loud ones share an interface, which
// makes them clash.
struct Services {
  QObject owner;
  ClockService* clock = new ClockService(&owner);
  GreetingServiceImpl* greeting = new GreetingServiceImpl(&owner);
  LoudGreetingServiceImpl* loud = new LoudGreetingServiceImpl(&owner);
  PlainGreetingServiceImpl* plain = new PlainGreetingServiceImpl(&owner);
};

// What a container answers for every class the test knows, null where nothing is registered.
struct Lookups {
  // Held as the common base, so that one comparison covers pointers got through different classes.
  Service* clock;
  Service* greeting;
  Service* greetingImpl;
  Service* loudImpl;
  bool operator==(const Lookups&) const = default;
};

// The plain implementation is not looked up by its own class, as it has no meta-object of its own
// to be filed under.
Lookups lookUpAll(const ServiceContainer& container) {
  return {container.get<ClockService>(), container.get<GreetingService>(), container.get<GreetingServiceImpl>(),
          container.get<LoudGreetingServiceImpl>()};
}

// The table is built before any test runs, when no services exist yet. Its rows therefore hold
// functions that pick from the services of the running test.
struct RegistrationCase {
  const char* name;
  std::function<std::vector<Service*>(Services&)> registrations;
  // The registration (by position) that fails, or -1.
  int failing;
  std::function<Lookups(Services&)> lookups;
  std::function<std::vector<Service*>(Services&)> listed;
  std::string failureLine;
  const char* failureMessage;
};

// GoogleTest finds this by the type's namespace and prints the row's name instead of its bytes.
void PrintTo(const RegistrationCase& c, std::ostream* os) {
  *os << c.name;
}

class RegistrationTest : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(RegistrationTest, FilesServicesUnderTheirMetaObjectsUpToService) {
  const RegistrationCase& c = GetParam();
  Services services;
  ServiceContainer container;
  SpdlogCapture log;
  QtMessageCapture qtMessages;

  // Position matters: the index in this list is compared with the row's failing one.
  const auto toRegister = c.registrations(services);
  for (int i = 0; i < static_cast<int>(toRegister.size()); ++i) {
    if (i == c.failing) {
      // The failure is caught so that the container can still be examined: what a failed
      // registration leaves behind is part of the expected result.
      try {
        container.registerService(toRegister[i]);
        ADD_FAILURE() << "registration " << i << " did not fail";
      } catch (const checks::CheckViolation& violation) {
        EXPECT_STREQ(violation.what(), c.failureMessage);
      }
    } else {
      container.registerService(toRegister[i]);
    }
  }

  // A row without a failure expects an empty log; otherwise the check's line must be the only one.
  if (c.failing < 0) {
    EXPECT_THAT(log.lines(), IsEmpty());
  } else {
    EXPECT_THAT(log.lines(), ElementsAre(c.failureLine));
  }
  EXPECT_EQ(lookUpAll(container), c.lookups(services));
  // Compared as a list, so the order of registration counts, and a service whose registration
  // failed must not appear.
  EXPECT_EQ(container.services(), c.listed(services));
}

// Placed after the expected lines, since the rows copy them when the table is initialised.
const RegistrationCase kRegistrationCases[] = {
    {"DirectServiceHasOneKey", [](Services& s) { return std::vector<Service*>{s.clock}; }, -1,
     [](Services& s) { return Lookups{s.clock, nullptr, nullptr, nullptr}; },
     [](Services& s) { return std::vector<Service*>{s.clock}; }, "", nullptr},
    {"ImplementationIsFoundUnderItselfAndItsInterface",
     [](Services& s) { return std::vector<Service*>{s.greeting, s.clock}; }, -1,
     [](Services& s) { return Lookups{s.clock, s.greeting, s.greeting, nullptr}; },
     [](Services& s) { return std::vector<Service*>{s.greeting, s.clock}; }, "", nullptr},
    {"ImplementationWithoutMetaObjectIsFoundUnderItsInterfaceOnly",
     [](Services& s) { return std::vector<Service*>{s.plain}; }, -1,
     [](Services& s) { return Lookups{nullptr, s.plain, nullptr, nullptr}; },
     [](Services& s) { return std::vector<Service*>{s.plain}; }, "", nullptr},
    {"SameServiceTwiceFailsAndIsListedOnce",
     [](Services& s) { return std::vector<Service*>{s.greeting, s.greeting}; }, 1,
     [](Services& s) { return Lookups{nullptr, s.greeting, s.greeting, nullptr}; },
     [](Services& s) { return std::vector<Service*>{s.greeting}; }, kDuplicateLine,
     "Service already registered"},
    // The second implementation's own key is filed before its interface clashes, and stays.
    {"SecondImplementationOfAnInterfaceFails",
     [](Services& s) { return std::vector<Service*>{s.greeting, s.loud}; }, 1,
     [](Services& s) { return Lookups{nullptr, s.greeting, s.greeting, s.loud}; },
     [](Services& s) { return std::vector<Service*>{s.greeting}; }, kDuplicateLine,
     "Service already registered"},
    {"NullServiceFails", [](Services&) { return std::vector<Service*>{nullptr}; }, 0,
     [](Services&) { return Lookups{nullptr, nullptr, nullptr, nullptr}; },
     [](Services&) { return std::vector<Service*>{}; }, kNullLine, "Service pointer is null"},
};

INSTANTIATE_TEST_SUITE_P(Table, RegistrationTest, ::testing::ValuesIn(kRegistrationCases));

TEST(ServiceContainerTest, MissingServiceIsLoggedThroughQtAndYieldsNull) {
  // A missing service is not a failed check, so debug mode changes nothing: no abort, the same two
  // messages.
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug mode" : "normal mode");
    checks::setDebugMode(debug);
    Services services;
    ServiceContainer container;
    container.registerService(services.greeting);
    // Captured from here on, so that only the lookups can add messages.
    QtMessageCapture qtMessages;

    EXPECT_EQ(container.get<UnregisteredService>(), nullptr);
    // Service itself is never a key, though every service derives from it.
    EXPECT_EQ(container.get<Service>(), nullptr);

    using Message = QtMessageCapture::Message;
    EXPECT_THAT(qtMessages.messages(),
                ElementsAre(Message{QtCriticalMsg, QStringLiteral("default"),
                                    QStringLiteral("Service not found: desktop::videowall::test::UnregisteredService")},
                            Message{QtCriticalMsg, QStringLiteral("default"),
                                    QStringLiteral("Service not found: desktop::videowall::Service")}));
  }
  // The mode would otherwise carry over into later tests, where a failed check would abort instead
  // of throwing.
  checks::setDebugMode(false);
}

TEST(ServiceContainerTest, FoundServiceIsUsableThroughItsInterface) {
  Services services;
  ServiceContainer container;
  // The plain implementation can be reached only through its interface, so the call below has to
  // go through the pointer the container converted.
  container.registerService(services.plain);
  GreetingService* found = container.get<GreetingService>();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->greeting(), QStringLiteral("hi"));
}

TEST(ServiceContainerTest, ServiceMetaObjectCarriesItsQualifiedName) {
  EXPECT_STREQ(Service::staticMetaObject.className(), "desktop::videowall::Service");
  EXPECT_EQ(Service::staticMetaObject.superClass(), &QObject::staticMetaObject);
  QObject owner;
  // Service can be created by itself, and its own init and shutdown accept an empty tree and a
  // call without any set-up.
  Service plain(&owner);
  EXPECT_EQ(plain.parent(), &owner);
  plain.init(boost::property_tree::ptree());
  plain.shutdown();
}

// In debug mode a failed registration aborts once the report is in the log.
TEST(ServiceContainerTest, DebugModeAbortsAfterTheReportIsFlushed) {
  struct Case {
    const char* name;
    void (*registerAll)(Services&, ServiceContainer&);
    // A reference is enough here: both lines are constants of the namespace and outlive the table.
    const std::string& expectedLine;
  };
  const Case cases[] = {
      {"null", [](Services&, ServiceContainer& c) { c.registerService(nullptr); }, kNullLine},
      {"duplicate",
       [](Services& s, ServiceContainer& c) {
         c.registerService(s.greeting);
         c.registerService(s.loud);
       },
       kDuplicateLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildProcessLog childLog;
    // The statement runs in a child process, so neither the debug mode nor the abort reaches this
    // one. Exit code 3 means that the check threw, 4 that registration simply returned; either
    // fails the test, which accepts death by SIGABRT alone. The empty pattern leaves the child's
    // error output unchecked.
    EXPECT_EXIT(
        {
          childLog.install();
          checks::setDebugMode(true);
          Services services;
          ServiceContainer container;
          try {
            c.registerAll(services, container);
          } catch (...) {
            std::_Exit(3);
          }
          std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // Read after the child has died: the line is there only if it was written out before the
    // abort, and nothing else may stand beside it.
    EXPECT_EQ(childLog.contents(), c.expectedLine + "\n");
  }
}

}  // namespace
}  // namespace desktop::videowall
