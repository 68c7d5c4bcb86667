#pragma once

#include "screenshot_service.h"

#include <QLoggingCategory>

namespace desktop::videowall {

Q_DECLARE_LOGGING_CATEGORY(screenshot_service)

class SettingsService;

// Keeps the folder used last in the persisted settings' ui part; the settings service stores it with
// its next save.
class ScreenshotServiceImpl : public ScreenshotService {
  Q_OBJECT

public:
  // defaultSavePath: the folder to suggest while none was chosen or the chosen one is gone.
  ScreenshotServiceImpl(SettingsService* settings, QString defaultSavePath, QObject* parent);

  // Only local-file URLs of absolute paths are written; any other is refused with a warning and
  // changes nothing.
  void save(std::shared_ptr<AVFrame> frame, const QUrl& fileUrl, std::function<void(bool written)> finished) override;
  void updateDefaultSavePath(const QString& filePath) override;
  // The name becomes part of the file name only: it never leads out of the folder. A pictures folder that
  // does not exist is made; where it cannot be, the home folder is offered.
  QUrl path(const QString& name, const QLocale& locale, const QDateTime& time, const QString& extension) override;

  // Writes frame as a PNG file at filePath (the pool task's work); whether it was written.
  static bool writeScreenshot(const std::shared_ptr<AVFrame>& frame, const QString& filePath);

private:
  SettingsService* _settings;
  QString _defaultSavePath;
};

}  // namespace desktop::videowall
