#pragma once

#include "videowall_ui_service.h"

class QQmlEngine;

namespace desktop::videowall {

// The desktop link completes every user-interface command without asking this service for anything,
// so it has no behaviour of its own.
class VideowallUiServiceImpl : public VideowallUiService {
  Q_OBJECT

public:
  VideowallUiServiceImpl(QQmlEngine* engine, QObject* parent);
};

}  // namespace desktop::videowall
