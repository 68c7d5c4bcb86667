#pragma once

#include "monitors_service.h"

namespace desktop::videowall {

class MonitorsServiceImpl : public MonitorsService {
  Q_OBJECT

public:
  explicit MonitorsServiceImpl(QObject* parent);

  void updateMonitorsStatus(const std::vector<MonitorStatus>& statuses) override;
  // The application's screens, the primary one first.
  QList<QScreen*> screens() const override;
  // A highlight needs something to tell apart: more than one screen.
  bool isHighlightActive() const override;
  // As the last updateMonitorsStatus left them.
  std::vector<Monitor> monitors() const override;
  // An empty identifier means every screen (RestoreWindows); an unknown one, none.
  void openMonitor(const std::string& monitorId) override;
  void saveAndCloseMonitor(const std::string& monitorId) override;
  void discardAndCloseMonitor(const std::string& monitorId) override;
  void setHighlightRequested(bool requested) override;

  // A screen's identifier: its object's address in decimal; it holds while the screen exists.
  static std::string monitorId(const QScreen* screen);
  // The readable part of a screen's name: its runs of ASCII letters, digits and parentheses,
  // joined with blanks.
  QString parseMonitorName(const QString& screenName) const;

private:
  QList<QScreen*> targets(const std::string& monitorId) const;
  void command(const std::string& monitorId, MonitorControlCommand command);

  bool _highlightRequested = false;
  std::vector<Monitor> _monitorList;
};

}  // namespace desktop::videowall
