#pragma once

#include <QObject>

class QSocketNotifier;

namespace desktop::videowall {

// Turns SIGTERM and SIGINT into QCoreApplication::exit(0) on the thread that created it. The signal
// handler only writes a byte into a pipe; the notifier reads it in the event loop. One instance
// per process; destroying it restores the default handling.
class QuitSignalNotifier : public QObject {
  Q_OBJECT

public:
  explicit QuitSignalNotifier(QObject* parent);
  ~QuitSignalNotifier() override;

private:
  void onSignal();

  QSocketNotifier* _notifier = nullptr;
};

}  // namespace desktop::videowall
