/*
 * Checks how alarm links are routed to the store of windows and how the store learns the session's
 * company. The local QObject types carry the signals and methods that routeLinks() and
 * followCompany() use, so a test emits a signal and then reads what RootStore recorded. When links
 * can be shown, the store is called during the emit; otherwise only once the event loop turns,
 * which the tests bring about with processEvents().
 */
#include "videowall/alarm_event_intake/alarm_event_intake.h"

#include "orvo/desktop/videowall/v1/types/session_context.pb.h"

#include <QCoreApplication>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace desktop::videowall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using orvo::desktop::videowall::v1::types::SessionContext;

int argc = 1;
char programName[] = "alarm_event_intake_test";
char* argv[] = {programName, nullptr};

struct Event {
  QString spaceId;
  bool operator==(const Event&) const = default;
};

enum class Error { None = 0, BrokenLink = 4, NotLoggedIn = 5 };

class LinkReceiver : public QObject {
  Q_OBJECT

Q_SIGNALS:
  void alarmEvent(Event event);
  void invalidEvent();
};

// What the windows' root store was asked to do.
class RootStore : public QObject {
  Q_OBJECT

public:
  virtual void openEvent(Event event) { events.push_back(event); }
  virtual void openInvalidEvent(Error error) { errors.push_back(error); }
  void closeAll() { ++closeAllCalls; }
  void setCompanyID(QString id) { companyIds.push_back(id); }

  std::vector<Event> events;
  std::vector<Error> errors;
  int closeAllCalls = 0;
  std::vector<QString> companyIds;
};

class CloudConnection : public QObject {
  Q_OBJECT

Q_SIGNALS:
  void sessionContextChanged(SessionContext context);
};

class AlarmEventIntakeTest : public ::testing::Test {
protected:
  // Declared first, so it exists before the two QObjects and outlives them; the deferred errors
  // need its event loop.
  QCoreApplication _app{argc, argv};
  LinkReceiver _links;
  RootStore _store;
};

TEST_F(AlarmEventIntakeTest, WhenLinksCanBeShownEventsOpenAndBrokenLinksShowTheirError) {
  alarm_event_intake::routeLinks(_links, _store, true);

  Q_EMIT _links.alarmEvent({QStringLiteral("space-1")});
  Q_EMIT _links.invalidEvent();

  EXPECT_THAT(_store.events, ElementsAre(Event{QStringLiteral("space-1")}));
  EXPECT_THAT(_store.errors, ElementsAre(Error::BrokenLink));
}

TEST_F(AlarmEventIntakeTest, WhenLinksCannotBeShownEveryLinkShowsNotLoggedInOnTheNextTurn) {
  alarm_event_intake::routeLinks(_links, _store, false);

  Q_EMIT _links.alarmEvent({QStringLiteral("space-1")});
  Q_EMIT _links.invalidEvent();
  // Still empty here: the error is put off to the event loop, and processEvents() below delivers
  // one for each link, valid or not.
  EXPECT_THAT(_store.errors, IsEmpty());

  QCoreApplication::processEvents();
  EXPECT_THAT(_store.events, IsEmpty());
  EXPECT_THAT(_store.errors, ElementsAre(Error::NotLoggedIn, Error::NotLoggedIn));
}

// The store dies between the signal and the turn that would deliver the error, and a second link
// arrives after its death. There is no store left to inspect: the test passes when neither path
// reaches the destroyed object.
TEST_F(AlarmEventIntakeTest, ADeferredErrorIsDroppedWhenTheStoreIsGone) {
  auto store = std::make_unique<RootStore>();
  alarm_event_intake::routeLinks(_links, *store, false);

  Q_EMIT _links.invalidEvent();
  store.reset();
  QCoreApplication::processEvents();
  Q_EMIT _links.alarmEvent({QStringLiteral("space-1")});
  QCoreApplication::processEvents();
}

TEST_F(AlarmEventIntakeTest, EveryWindowClosesWhenTheEventLoopIsAboutToEnd) {
  alarm_event_intake::routeLinks(_links, _store, true);
  QTimer::singleShot(0, [this] {
    // Read inside the running loop, so the one call counted after exec() must come from the end of
    // the loop.
    EXPECT_EQ(_store.closeAllCalls, 0);
    QCoreApplication::quit();
  });

  QCoreApplication::exec();
  EXPECT_EQ(_store.closeAllCalls, 1);
}

TEST_F(AlarmEventIntakeTest, OnlyALogFolderInTheEnvironmentLetsLinksBeShown) {
  // nullopt removes the variable, which is a different input from setting it to an empty value;
  // both must give false.
  const struct {
    std::optional<QByteArray> logsDir;
    bool expected;
  } cases[] = {{"/var/log/videowall", true}, {"", false}, {std::nullopt, false}};
  for (const auto& [logsDir, expected] : cases) {
    SCOPED_TRACE(logsDir.value_or("unset").toStdString());
    if (logsDir) {
      qputenv("VIDEOWALL_LOGS_DIR", *logsDir);
    } else {
      qunsetenv("VIDEOWALL_LOGS_DIR");
    }
    EXPECT_EQ(alarm_event_intake::linksCanBeShown(), expected);
  }
  qunsetenv("VIDEOWALL_LOGS_DIR");
}

SessionContext companySession() {
  SessionContext context;
  context.set_user_id("user");
  context.mutable_company_context()->set_company_id("company");
  context.mutable_company_context()->set_cluster_company_id("cluster-company");
  return context;
}

TEST_F(AlarmEventIntakeTest, TheCompanyIsTheClusterCompanyOfACompanySessionOnly) {
  SessionContext user;
  // Calling the mutable accessor is enough to make the context present, with its fields left
  // unset.
  user.mutable_user_context();
  SessionContext kordel;
  kordel.mutable_kordel_context();

  EXPECT_EQ(alarm_event_intake::companyIdOf(companySession()), QStringLiteral("cluster-company"));
  EXPECT_EQ(alarm_event_intake::companyIdOf(user), QString());
  EXPECT_EQ(alarm_event_intake::companyIdOf(kordel), QString());
  EXPECT_EQ(alarm_event_intake::companyIdOf(SessionContext()), QString());
}

// Going from a company session to a user session passes an empty id on, so the store does not keep
// the former company.
TEST_F(AlarmEventIntakeTest, TheStoreFollowsTheSessionsCompany) {
  CloudConnection cloud;
  alarm_event_intake::followCompany(cloud, _store);
  SessionContext user;
  user.mutable_user_context();

  Q_EMIT cloud.sessionContextChanged(companySession());
  Q_EMIT cloud.sessionContextChanged(user);

  EXPECT_THAT(_store.companyIds, ElementsAre(QStringLiteral("cluster-company"), QString()));
}

}  // namespace
}  // namespace desktop::videowall::test

#include "alarm_event_intake_test.moc"
