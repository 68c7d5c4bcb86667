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

  // Whether a receiver exists. Without one, Qt hands a "url-service" link to the desktop's URL
  // opener, which must never see it.
  static bool isRegistered();
  // How many links the receivers have handled so far: a caller of IUrlService::openUrl tells by it
  // whether its link was taken.
  static quint64 handledCount();

Q_SIGNALS:
  void alarmEvent(desktop::videowall::AlarmEvent ev);
  void invalidEvent();

private Q_SLOTS:
  void handleUrl(const QUrl& url);
};

}  // namespace desktop::videowall
