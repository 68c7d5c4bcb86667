#pragma once

#include "orvo/desktop/videowall/v1/types/slideshow.pb.h"

#include <QObject>

#include <google/protobuf/repeated_ptr_field.h>

#include <string>

namespace desktop::videowall {

// Brings a user's slideshows over from the tables older versions kept them in.
class SlideshowMigrator : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Starts reading and checking the user's old slideshows; the result comes as migrationCompleted,
  // or migrationFailed when every attempt failed.
  virtual void requestSlideshowsMigration(const std::string& userId) = 0;
  // The user's old slide interval in seconds (5 when there is none).
  virtual int migratedInterval(const std::string& userId) = 0;
  virtual void cancel() = 0;

Q_SIGNALS:
  void migrationCompleted(google::protobuf::RepeatedPtrField<orvo::desktop::videowall::v1::types::Slideshow> data);
  // The migration gave up; a cancelled one reports nothing.
  void migrationFailed();
};

}  // namespace desktop::videowall
