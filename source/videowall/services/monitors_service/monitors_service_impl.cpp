/*
 * Lists the screens as monitors and turns commands for a monitor identifier into monitorControl
 * signals for the matching screens. The list is a snapshot built by updateMonitorsStatus(), so a
 * screen change shows in monitors() only after the next such call, whereas commands and the
 * highlight look at the current screens. Screen events of the application are passed on through
 * queued connections.
 */
#include "monitors_service_impl.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace desktop::videowall {

MonitorsServiceImpl::MonitorsServiceImpl(QObject* parent) : MonitorsService(parent) {
  connect(qApp, &QGuiApplication::primaryScreenChanged, this,
          &MonitorsService::primaryScreenChanged, Qt::QueuedConnection);
  // Queued, so listeners run from the event loop and not inside Qt's own handling of the screen
  // change. The highlight goes first because the number of screens decides it: with a highlight
  // requested, going from one screen to two turns it on.
  connect(
      qApp, &QGuiApplication::screenAdded, this,
      [this](QScreen* screen) {
        Q_EMIT isHighlightActiveChanged(isHighlightActive());
        Q_EMIT screenAdded(screen);
      },
      Qt::QueuedConnection);
  connect(
      qApp, &QGuiApplication::screenRemoved, this,
      [this](QScreen* screen) {
        Q_EMIT isHighlightActiveChanged(isHighlightActive());
        Q_EMIT screenRemoved(screen);
      },
      Qt::QueuedConnection);
}

void MonitorsServiceImpl::updateMonitorsStatus(const std::vector<MonitorStatus>& statuses) {
  _monitorList.clear();
  for (QScreen* screen : screens()) {
    // A screen without a status entry has no open window, and then status must not be
    // dereferenced. Entries for screens that no longer exist are dropped, since the loop walks the
    // current screens.
    const auto status = std::ranges::find(statuses, screen, &MonitorStatus::screen);
    const bool opened = status != statuses.end();
    _monitorList.push_back(Monitor{.id = monitorId(screen),
                                   .isWindowOpened = opened,
                                   .name = parseMonitorName(screen->name()).toStdString(),
                                   .hasUnsavedChanges = opened && status->hasUnsavedChanges});
  }
  Q_EMIT monitorsUpdated();
}

QList<QScreen*> MonitorsServiceImpl::screens() const { return QGuiApplication::screens(); }

bool MonitorsServiceImpl::isHighlightActive() const {
  return _highlightRequested && screens().size() > 1;
}

std::vector<MonitorsService::Monitor> MonitorsServiceImpl::monitors() const { return _monitorList; }

void MonitorsServiceImpl::openMonitor(const std::string& monitorId) {
  command(monitorId, monitorId.empty() ? RestoreWindows : OpenWindows);
}

void MonitorsServiceImpl::saveAndCloseMonitor(const std::string& monitorId) {
  command(monitorId, SaveAndClose);
}

void MonitorsServiceImpl::discardAndCloseMonitor(const std::string& monitorId) {
  command(monitorId, DiscardAndClose);
}

void MonitorsServiceImpl::setHighlightRequested(bool requested) {
  _highlightRequested = requested;
  // Emitted even when the value is the same as before.
  Q_EMIT isHighlightActiveChanged(isHighlightActive());
}

std::string MonitorsServiceImpl::monitorId(const QScreen* screen) {
  return std::to_string(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(screen)));
}

QString MonitorsServiceImpl::parseMonitorName(const QString& screenName) const {
  // Without Unicode properties [[:alnum:]] is ASCII only.
  static const QRegularExpression readable(QStringLiteral("[[:alnum:]()]+"));
  QStringList runs;
  for (const QRegularExpressionMatch& match : readable.globalMatch(screenName)) {
    runs.append(match.captured());
  }
  return runs.join(QLatin1Char(' '));
}

QList<QScreen*> MonitorsServiceImpl::targets(const std::string& monitorId) const {
  if (monitorId.empty()) {
    return screens();
  }
  bool ok = false;
  const qlonglong address = QByteArray::fromStdString(monitorId).toLongLong(&ok, 10);
  if (!ok) {
    return {};
  }
  // The number is compared with the current screens and not cast back to a pointer, so an
  // identifier of a removed screen matches nothing unless a new screen has taken that address.
  for (QScreen* screen : screens()) {
    if (static_cast<qlonglong>(reinterpret_cast<std::intptr_t>(screen)) == address) {
      return {screen};
    }
  }
  return {};
}

void MonitorsServiceImpl::command(const std::string& monitorId, MonitorControlCommand command) {
  const QList<QScreen*> screens = targets(monitorId);
  // Unknown or malformed identifiers end here without a signal.
  if (!screens.isEmpty()) {
    Q_EMIT monitorControl(screens, command);
  }
}

}  // namespace desktop::videowall
