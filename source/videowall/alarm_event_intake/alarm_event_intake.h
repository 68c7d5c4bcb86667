#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <type_traits>

namespace orvo::desktop::videowall::v1::types {
class SessionContext;
}

// The wiring between the receiver of alarm-event links and the root store of the alarm-event windows,
// made by the program entry around the loading of the root document. Both objects live as long as the
// entry's run; every connection has the root store as context.
namespace desktop::videowall::alarm_event_intake {

// The alarm errors the intake shows in place of an event.
inline constexpr int kBrokenLink = 4;
inline constexpr int kNotLoggedIn = 5;

// Links can only be shown in a start by the desktop application, which always gives a log folder in
// the environment; a log folder given on the command line does not count.
bool linksCanBeShown();

// The company whose alarm events may be shown: the cluster company of a company session, else none.
QString companyIdOf(const orvo::desktop::videowall::v1::types::SessionContext& context);

namespace detail {
template <typename Operation>
struct ErrorOf;
template <typename Store, typename Result, typename Error>
struct ErrorOf<Result (Store::*)(Error)> {
  using type = std::remove_cvref_t<Error>;
};
}  // namespace detail

// Routes the receiver's links to the store: events and broken links as they are when links can be
// shown, otherwise every link, valid or not, as the not-logged-in error on the next turn of the event
// loop. All windows close when the event loop is about to end.
template <typename LinkReceiver, typename RootStore>
void routeLinks(LinkReceiver& links, RootStore& store, bool canBeShown) {
  using Error = typename detail::ErrorOf<decltype(&RootStore::openInvalidEvent)>::type;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &store, &RootStore::closeAll);
  if (canBeShown) {
    QObject::connect(&links, &LinkReceiver::alarmEvent, &store, &RootStore::openEvent);
    QObject::connect(&links, &LinkReceiver::invalidEvent, &store,
                     [&store] { store.openInvalidEvent(static_cast<Error>(kBrokenLink)); });
    return;
  }
  const auto notLoggedIn = [&store] {
    QTimer::singleShot(0, &store, [&store] { store.openInvalidEvent(static_cast<Error>(kNotLoggedIn)); });
  };
  QObject::connect(&links, &LinkReceiver::alarmEvent, &store, notLoggedIn);
  QObject::connect(&links, &LinkReceiver::invalidEvent, &store, notLoggedIn);
}

// Keeps the store's company in step with the session the desktop application hands to the cloud
// connection.
template <typename CloudConnection, typename RootStore>
void followCompany(CloudConnection& cloud, RootStore& store) {
  QObject::connect(&cloud, &CloudConnection::sessionContextChanged, &store,
                   [&store](const auto& context) { store.setCompanyID(companyIdOf(context)); });
}

}  // namespace desktop::videowall::alarm_event_intake
