#pragma once

#include "orvo/video/v1/metadata/metadata.pb.h"

#include <google/protobuf/timestamp.pb.h>

#include <QImage>
#include <QObject>
#include <QUrl>

#include <optional>

namespace desktop::videowall {

// The live preview of one channel, shared by everybody who shows it.
class ChannelPreviewSubscription : public QObject {
  Q_OBJECT

public:
  struct Preview {
    // When the picture was taken.
    google::protobuf::Timestamp timestamp;
    orvo::video::v1::metadata::Thumbnail thumbnail;
    // The thumbnail's JPEG decoded, off the main thread, by whoever made the preview; null where it is no
    // picture. Not stored.
    QImage picture;
  };

  using QObject::QObject;

  // Empty until the first preview is known.
  virtual std::optional<Preview> preview() const = 0;
  // Where the image provider serves the current preview; empty while there is none.
  virtual QUrl url() const = 0;

Q_SIGNALS:
  void updated();
};

}  // namespace desktop::videowall
