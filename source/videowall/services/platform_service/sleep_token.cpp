/*
 * Shares one screen saver inhibition among all token holders, with D-Bus calls that never block
 * the caller. create hands out the live token or sends Inhibit, and the reply brings a cookie that
 * UnInhibit needs later. Token and reply handler share an Inhibition record, so whichever comes
 * second, the drop or the reply, gives the cookie back. The remembered weak pointer finds the live
 * token without keeping it alive.
 */
#include "sleep_token.h"

#include "platform_log_category.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <optional>

namespace desktop::videowall {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// The token whose holders share the current inhibition.
std::weak_ptr<SleepToken> remembered;

QDBusMessage screenSaverCall(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

QString describe(const QDBusError& error) {
  return error.name() + QStringLiteral(": ") + error.message();
}

// The watcher of a call is the application's child: a reply still awaited when the application
// ends goes with it.
QDBusPendingCallWatcher* watch(QDBusConnection& bus, const QDBusMessage& call) {
  return new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
}

void uninhibit(QDBusConnection bus, uint cookie) {
  QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
  call << cookie;
  auto* watcher = watch(bus, call);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (done->isError()) {
      qCCritical(lcPlatform).noquote() << "Restore sleep failed " + describe(done->error());
    }
  });
}

}  // namespace

// The screen saver answers asynchronously: the token may be dropped before the cookie arrives.
struct SleepToken::Inhibition {
  // Empty until Inhibit has succeeded.
  std::optional<uint> cookie;
  bool released = false;
};

SleepToken::SleepToken() : _inhibition(std::make_shared<Inhibition>()) {}

SleepToken::~SleepToken() {
  _inhibition->released = true;
  // No cookie means that the reply is still awaited, the call failed or there was no bus. In the
  // first case the reply handler sees the released flag and gives the cookie back itself.
  if (_inhibition->cookie) {
    uninhibit(QDBusConnection::sessionBus(), *_inhibition->cookie);
  }
}

std::shared_ptr<SleepToken> SleepToken::create() {
  if (std::shared_ptr<SleepToken> held = remembered.lock()) {
    return held;
  }
  // The constructor is private, so std::make_shared can't be used here.
  std::shared_ptr<SleepToken> token(new SleepToken);
  remembered = token;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // The token is already remembered, so later callers share it, and no new attempt is made until
    // its last holder lets go.
    return token;
  }
  QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
  call << QCoreApplication::applicationName() << QString::fromLatin1(kReason);
  auto* watcher = watch(bus, call);
  // The record is captured as a shared pointer, to outlive the token; the token itself only
  // weakly, or the pending call would keep it alive.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                   [inhibition = token->_inhibition, failed = std::weak_ptr<SleepToken>(token),
                    bus](QDBusPendingCallWatcher* done) {
                     done->deleteLater();
                     const QDBusPendingReply<uint> reply = *done;
                     if (reply.isError()) {
                       qCCritical(lcPlatform).noquote()
                           << "Disable sleep failed " + describe(reply.error());
                       // Holders keep a token that holds nothing; the next create tries again.
                       if (!remembered.owner_before(failed) && !failed.owner_before(remembered)) {
                         // Neither pointer ordering before the other means the same token, a test
                         // that works even after it has expired. If A was dropped and B created
                         // before A's failure arrives, remembered belongs to B and stays.
                         remembered.reset();
                       }
                     } else if (inhibition->released) {
                       // The last holder left before the reply, so the destructor had no cookie to
                       // return: a cookie of 7 arriving now is given back at once.
                       uninhibit(bus, reply.value());
                     } else {
                       inhibition->cookie = reply.value();
                     }
                   });
  return token;
}

}  // namespace desktop::videowall
