#pragma once

#include "alarm_event.h"

#include <QObject>
#include <QUrl>

namespace desktop::videowall {

// Receives every "url-service" link opened in the process (IUrlService::openUrl) and turns it into
// an alarm event, or reports that it is none.
class AlarmEventServiceUrl : public QObject {
  Q_OBJECT

public:
  explicit AlarmEventServiceUrl(QObject* parent = nullptr);
  ~AlarmEventServiceUrl() override;

Q_SIGNALS:
  void alarmEvent(desktop::videowall::AlarmEvent ev);
  void invalidEvent();

private Q_SLOTS:
  void handleUrl(const QUrl& url);
};

}  // namespace desktop::videowall
