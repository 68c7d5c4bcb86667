#pragma once

#include "pictora/source_ref.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <utility>

// One channel's answer: the cached image's handle, null when there is no image.
class PreviewResponseInfo
{
public:
  PreviewResponseInfo() = default;
  PreviewResponseInfo(QString edgeId, QString channelId, SourceRef ref)
      : edgeId_(std::move(edgeId)), channelId_(std::move(channelId)), ref_(std::move(ref))
  {
  }

  QString get_edge_id() const { return edgeId_; }
  QString get_channel_id() const { return channelId_; }
  SourceRef getRef() const { return ref_; }

private:
  QString edgeId_;
  QString channelId_;
  SourceRef ref_;
};
Q_DECLARE_METATYPE(PreviewResponseInfo)
