#pragma once

#include "videowall/services/service.h"

#include <QUrl>

namespace desktop::videowall {

// The intake of alarm-event links that the system hands to the program.
class IUrlService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Re-dispatches `url` inside the process under the scheme "url-service", whose handler
  // (AlarmEventServiceUrl) is called synchronously. False when nothing handled it.
  static bool openUrl(QUrl url);
};

}  // namespace desktop::videowall
