#pragma once

#include "videowall/services/service.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

struct AVFrame;

namespace desktop::videowall {

// Saves video frames as PNG files and proposes where: in the folder used last, else in the user's
// pictures folder (made when missing).
class ScreenshotService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Writes frame to the local file fileUrl on a worker thread and remembers its folder; then calls
  // `finished` (when given) on the main thread with whether the file was written.
  virtual void save(std::shared_ptr<AVFrame> frame, const QUrl& fileUrl, std::function<void(bool written)> finished) = 0;
  // Remembers the folder of the file filePath for the next suggestion.
  virtual void updateDefaultSavePath(const QString& filePath) = 0;
  // The suggested file for a screenshot of name taken at time, as a local-file URL.
  virtual QUrl path(const QString& name, const QLocale& locale, const QDateTime& time,
                    const QString& extension) = 0;
};

}  // namespace desktop::videowall
