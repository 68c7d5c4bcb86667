#include "screenshot_service_impl.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"
#include "qt_asio/queue_fence.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/utils/default_save_folder.h"
#include "videowall/utils/video/get_cpu_frame.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QRunnable>
#include <QSaveFile>
#include <QThreadPool>

#include <utility>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace desktop::videowall {

Q_LOGGING_CATEGORY(screenshot_service, "screenshot_service")

namespace {

// Hands `written` to `finished` on the main thread, where the caller asked for the screenshot.
void report(std::function<void(bool written)> finished, bool written) {
  if (!finished) {
    return;
  }
  struct Report {
    std::function<void(bool written)> finished;
    bool written;
    QtAsio::Internal::QueueFence fence;  // last: see QueueFence

    void operator()() const {
      QtAsio::Internal::QueueFence::acquire();
      finished(written);
    }
  };
  QMetaObject::invokeMethod(QCoreApplication::instance(), Report{std::move(finished), written, {}},
                            Qt::QueuedConnection);
}

// One screenshot's writing as a task of Qt's global thread pool, which deletes the task when it has
// run. It shares the frame and owns its copy of the path.
class ScreenshotWriting : public QRunnable {
public:
  ScreenshotWriting(std::shared_ptr<AVFrame> frame, QString filePath, std::function<void(bool written)> finished)
      : _frame(std::move(frame)), _filePath(std::move(filePath)), _finished(std::move(finished)) {}

  void run() override {
    QtAsio::Internal::QueueFence::acquire();
    report(std::move(_finished), ScreenshotServiceImpl::writeScreenshot(_frame, _filePath));
  }

private:
  std::shared_ptr<AVFrame> _frame;
  QString _filePath;
  std::function<void(bool written)> _finished;
  // Last: the task is complete when the pool's queue hands it over (ThreadSanitizer cannot see
  // Qt's locks).
  QtAsio::Internal::QueueFence _fence;
};

}  // namespace

ScreenshotServiceImpl::ScreenshotServiceImpl(SettingsService* settings, QString defaultSavePath, QObject* parent)
    : ScreenshotService(parent), _settings(settings), _defaultSavePath(std::move(defaultSavePath)) {}

void ScreenshotServiceImpl::save(std::shared_ptr<AVFrame> frame, const QUrl& fileUrl,
                                 std::function<void(bool written)> finished) {
  // The dialog's answer names a file on this machine; anything else (another scheme, a remote host)
  // would write nowhere sensible and must not become the remembered folder.
  if (!fileUrl.isLocalFile() || !QFileInfo(fileUrl.toLocalFile()).isAbsolute()) {
    qCWarning(screenshot_service) << "Screenshot file is not a local file:" << fileUrl.scheme();
    report(std::move(finished), false);
    return;
  }
  const QString filePath = QDir::toNativeSeparators(fileUrl.toLocalFile());
  QThreadPool::globalInstance()->start(new ScreenshotWriting(std::move(frame), filePath, std::move(finished)));
  updateDefaultSavePath(filePath);
}

void ScreenshotServiceImpl::updateDefaultSavePath(const QString& filePath) {
  if (filePath.isEmpty()) {
    return;
  }
  const QString folder = QFileInfo(filePath).absolutePath();
  _settings->persistedSettings()->mutable_ui()->set_screenshot_save_path(folder.toStdString());
}

QUrl ScreenshotServiceImpl::path(const QString& name, const QLocale& locale, const QDateTime& time,
                                 const QString& extension) {
  QString folder;
  if (_settings->persistedSettings()->has_ui()) {
    folder = QString::fromStdString(_settings->persistedSettings()->ui().screenshot_save_path());
  }
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = defaultSaveFolder(_defaultSavePath, screenshot_service());
  }
  const QString formattedTime = time.toString(locale.dateTimeFormat(QLocale::ShortFormat));
  QString baseName = QStringLiteral("%1 %2").arg(name, formattedTime);
  static const QRegularExpression separators(
      QStringLiteral("[%1]").arg(QRegularExpression::escape(QStringLiteral("/:"))));
  baseName.replace(separators, QStringLiteral("_"));
  const QString filePath = QDir(folder).filePath(baseName + QLatin1Char('.') + extension);
  qCInfo(screenshot_service).noquote() << "Screenshots save path:" << filePath;
  return QUrl::fromLocalFile(filePath);
}

bool ScreenshotServiceImpl::writeScreenshot(const std::shared_ptr<AVFrame>& frame, const QString& filePath) {
  if (!frame) {
    qCWarning(screenshot_service) << "Failed to save screenshot: null AVFrame";
    return false;
  }
  const std::shared_ptr<AVFrame> cpuFrame = orvo::desktop::utils::video::getCPUFrame(frame);
  if (!cpuFrame) {
    qCWarning(screenshot_service) << "Unable to obtain CPU frame";
    return false;
  }
  const int width = cpuFrame->width;
  const int height = cpuFrame->height;
  SwsContext* scaler = sws_getContext(width, height, static_cast<AVPixelFormat>(cpuFrame->format), width, height,
                                      AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler == nullptr) {
    qCWarning(screenshot_service) << "Failed to create SwsContext";
    return false;
  }
  AVFrame* rgb = av_frame_alloc();
  const auto release = [&] {
    av_frame_free(&rgb);
    sws_freeContext(scaler);
  };
  if (rgb == nullptr) {
    qCWarning(screenshot_service) << "Failed to allocate RGB frame";
    release();
    return false;
  }
  rgb->width = width;
  rgb->height = height;
  rgb->format = AV_PIX_FMT_RGB24;
  if (av_frame_get_buffer(rgb, 0) < 0) {
    qCWarning(screenshot_service) << "av_frame_get_buffer failed";
    release();
    return false;
  }
  if (sws_scale(scaler, cpuFrame->data, cpuFrame->linesize, 0, height, rgb->data, rgb->linesize) < 1) {
    qCWarning(screenshot_service) << "sws_scale failed";
    release();
    return false;
  }
  bool written = false;
  {
    // Over the RGB plane, without a copy.
    const QImage image(rgb->data[0], width, height, rgb->linesize[0], QImage::Format_RGB888);
    // Encoded in memory first: a write failing inside Qt's PNG writer leaks what the writer holds.
    QByteArray png;
    QBuffer buffer(&png);
    written = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG", -1);
    // Through a temporary beside the file, which takes the name only once every byte is on the disk: a
    // full disk leaves no cut picture under the name, and a file replaced stays whole until then.
    QSaveFile file(filePath);
    written = written && file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
    if (written) {
      qCInfo(screenshot_service).noquote() << "Screenshot successfully saved:" << filePath;
    } else {
      qCWarning(screenshot_service).noquote() << "Failed to save screenshot" << filePath;
    }
  }
  release();
  return written;
}

}  // namespace desktop::videowall
