#pragma once

#include "glimpser/preview_response_info.h"

#include <QList>

// Receives the previews of the edge ids it is subscribed to, on the Glimpser's thread.
class PreviewSubscriber
{
public:
  virtual ~PreviewSubscriber() = default;
  virtual void onNewPreviewAvailable(const QList<PreviewResponseInfo>& package) = 0;
};
