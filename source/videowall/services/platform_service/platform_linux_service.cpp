/*
 * Ties thread priority and signal handling to the life of the program's windows on Linux, and
 * shows files in the file manager over D-Bus. The service keeps lists of live window stores and
 * windows; creation adds to them and QObject::destroyed removes. Only the step from none to one,
 * and back to none, triggers work. init sets the starting state and installs the quit signal
 * handling, which shutdown removes.
 */
#include "platform_linux_service.h"

#include "platform_log_category.h"
#include "quit_signal_notifier.h"
#include "thread_qos.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QUrl>
#include <QQuickWindow>

#include <cerrno>
#include <cstring>

namespace desktop::videowall {
namespace {

void applyQos(ThreadQos qos) {
  if (!setCurrentThreadQos(qos)) {
    qCWarning(lcPlatform) << "thread priority unchanged:" << strerror(errno);
  }
}

}  // namespace

PlatformLinuxService::PlatformLinuxService(QObject* parent) : IPlatformService(parent) {}

void PlatformLinuxService::init(const boost::property_tree::ptree& /*configuration*/) {
  qCDebug(lcPlatform) << "init";
  // The first setCurrentThreadQos call in the process also records the start priority that later
  // calls go back to.
  applyQos(ThreadQos::Utility);
  // Affects only text items created afterwards, so it has to come before any QML is loaded.
  QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
  _quitSignals = new QuitSignalNotifier(this);
}

void PlatformLinuxService::shutdown() {
  delete _quitSignals;
  // Cleared so that a second shutdown deletes null, which does nothing.
  _quitSignals = nullptr;
}

void PlatformLinuxService::revealFile(const QString& absoluteFilePath) {
  // The lambda below copies the folder, because it may run from the D-Bus reply, long after this
  // method has returned.
  const QString folder = QFileInfo(absoluteFilePath).absolutePath();
  // The path goes as an argument of its own, never through a shell.
  auto openFolder = [folder] { QProcess::startDetached("xdg-open", {folder}); };
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    openFolder();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{QUrl::fromLocalFile(absoluteFilePath).toString(QUrl::FullyEncoded)} << QString();
  // Asynchronous: the file manager may take its time to start, and the window must not wait for it.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [openFolder](QDBusPendingCallWatcher* finished) {
    // An error also covers a desktop where nothing provides the FileManager1 service.
    if (finished->isError()) {
      openFolder();
    }
    finished->deleteLater();
  });
}

void PlatformLinuxService::onWindowStoreCreated(QObject* windowStore) {
  if (windowStore == nullptr) {
    // qCFatal ends the process, so the code below can rely on a non-null pointer.
    qCFatal(lcPlatform) << "window store is null";
  }
  _windowStores.append(windowStore);
  connect(windowStore, &QObject::destroyed, this, &PlatformLinuxService::onWindowStoreDestroyed);
  if (_windowStores.size() == 1) {
    applyQos(ThreadQos::UserInteractive);
    qCDebug(lcPlatform) << "first window store is created";
  }
}

void PlatformLinuxService::onWindowCreated(QObject* window) {
  if (window == nullptr) {
    qCFatal(lcPlatform) << "window is null";
  }
  _windows.append(window);
  connect(window, &QObject::destroyed, this, &PlatformLinuxService::onWindowDestroyed);
  // True again for the next window after the list has become empty, not just once per run.
  if (_windows.size() == 1) {
    // Other QObject types are still tracked, but have no render thread to adjust.
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) {
      // Runs on the render thread, once it exists.
      connect(
          quickWindow, &QQuickWindow::sceneGraphInitialized, quickWindow,
          [] {
            applyQos(ThreadQos::UserInteractive);
            qCDebug(lcPlatform) << "scene graph initialized";
          },
          Qt::DirectConnection);
    }
    qCDebug(lcPlatform) << "first window is created";
  }
}

void PlatformLinuxService::onWindowStoreDestroyed(QObject* windowStore) {
  // The pointer is only compared, as the object is already being destroyed. With two stores, the
  // first destruction leaves one and returns; the second empties the list and goes on. A store
  // added twice loses both entries at once, and its second notification finds 0 and returns.
  if (_windowStores.removeAll(windowStore) == 0 || !_windowStores.isEmpty()) {
    return;
  }
  applyQos(ThreadQos::Utility);
  qCDebug(lcPlatform) << "last window store is destroyed";
}

void PlatformLinuxService::onWindowDestroyed(QObject* window) {
  if (_windows.removeAll(window) == 0 || !_windows.isEmpty()) {
    return;
  }
  qCDebug(lcPlatform) << "last window is destroyed";
}

}  // namespace desktop::videowall
