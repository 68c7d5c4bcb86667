#pragma once

#include "videowall/services/service.h"

#include <QList>

#include <string>
#include <vector>

class QScreen;

namespace desktop::videowall {

// The program's view of the physical screens: monitors under identifiers that hold for the run,
// the desktop application's monitor commands turned into commands for the root store, and the
// system's screen changes.
class MonitorsService : public Service {
  Q_OBJECT

public:
  enum MonitorControlCommand {
    OpenWindows = 0,
    DiscardAndClose = 1,
    SaveAndClose = 2,
    RestoreWindows = 3,
    SaveChanges = 4,
    DiscardChanges = 5,
  };
  Q_ENUM(MonitorControlCommand)

  // One open window, as the root store reports it.
  struct MonitorStatus {
    QScreen* screen = nullptr;
    bool hasUnsavedChanges = false;
  };

  struct Monitor {
    std::string id;
    bool isWindowOpened = false;
    std::string name;  // UTF-8
    bool hasUnsavedChanges = false;

    bool operator==(const Monitor&) const = default;
  };

  using Service::Service;

  virtual void updateMonitorsStatus(const std::vector<MonitorStatus>& statuses) = 0;
  virtual QList<QScreen*> screens() const = 0;
  virtual bool isHighlightActive() const = 0;
  virtual std::vector<Monitor> monitors() const = 0;
  virtual void openMonitor(const std::string& monitorId) = 0;
  virtual void saveAndCloseMonitor(const std::string& monitorId) = 0;
  virtual void discardAndCloseMonitor(const std::string& monitorId) = 0;
  virtual void setHighlightRequested(bool requested) = 0;

Q_SIGNALS:
  void monitorControl(QList<QScreen*> screens,
                      desktop::videowall::MonitorsService::MonitorControlCommand command);
  void isHighlightActiveChanged(bool isActive);
  void screenAdded(QScreen* screen);
  void screenRemoved(QScreen* screen);
  void primaryScreenChanged(QScreen* screen);
  void monitorsUpdated();
};

}  // namespace desktop::videowall
