/*
 * Carries SIGTERM and SIGINT from the signal handler into the Qt event loop through a pipe. The
 * handler writes a byte, the socket notifier wakes, and onSignal empties the pipe and quits. The
 * descriptors are globals because a signal handler has no object to work with.
 */
#include "quit_signal_notifier.h"

#include "platform_log_category.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <csignal>

namespace desktop::videowall {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT};

// Written by the signal handler, read by the notifier.
int pipeFds[2] = {-1, -1};

void handleSignal(int /*signal*/) {
  // write may change errno, and the interrupted code may be about to read it.
  const int savedErrno = errno;
  const char byte = 1;
  // Nothing to do when the pipe is full: a quit is pending anyway.
  [[maybe_unused]] const ssize_t written = write(pipeFds[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

QuitSignalNotifier::QuitSignalNotifier(QObject* parent) : QObject(parent) {
  // Non-blocking on both ends: the handler can't hang on a full pipe, and the read loop in
  // onSignal stops once the pipe is empty.
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    qCCritical(lcPlatform) << "no pipe for SIGTERM and SIGINT:" << strerror(errno);
    return;
  }
  _notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(_notifier, &QSocketNotifier::activated, this, &QuitSignalNotifier::onSignal);
  struct sigaction action{};
  action.sa_handler = &handleSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, so a signal that arrives at once already finds an open pipe.
  for (const int signal : kQuitSignals) {
    sigaction(signal, &action, nullptr);
  }
}

QuitSignalNotifier::~QuitSignalNotifier() {
  // Without a pipe no handler was installed, so there is nothing to undo.
  if (_notifier == nullptr) {
    return;
  }
  // Handlers go before the descriptors are closed, or a late signal would write to a closed one.
  for (const int signal : kQuitSignals) {
    std::signal(signal, SIG_DFL);
  }
  delete _notifier;
  close(pipeFds[0]);
  close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

void QuitSignalNotifier::onSignal() {
  char bytes[64];
  // Emptied completely, or the notifier would fire again; several signals in a row may end in one
  // exit call.
  while (read(pipeFds[0], bytes, sizeof(bytes)) > 0) {
  }
  qCInfo(lcPlatform) << "quit signal received";
  QCoreApplication::exit(0);
}

}  // namespace desktop::videowall
