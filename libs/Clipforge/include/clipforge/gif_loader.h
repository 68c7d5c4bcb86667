#pragma once

#include "clipforge/clipforge_export.h"
#include "clipforge/clipforge_types.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the still frames of one camera of a notification and hands them over in one piece once
// every requested frame has arrived.
class CLIPFORGE_EXPORT GifLoader : public QObject
{
  Q_OBJECT

public:
  // Larger frame bodies are refused: the download is aborted and counts as failed.
  static constexpr qint64 kMaxFrameBytes = 16 * 1024 * 1024;
  // A frame whose transfer stalls this long is aborted and counts as a failed download.
  static constexpr std::chrono::milliseconds kFrameTimeout{30000};

  GifLoader(QNetworkAccessManager* manager, const QString& videoEdgeId, const QString& channelId,
            const QString& notificationId, const QString& channelName, const QString& roomName,
            const QList<QString>& urls, uint16_t startFrom, QObject* parent = nullptr);
  ~GifLoader() override;

  void downloadGif();

Q_SIGNALS:
  void gifDownloaded(DownloadedGif readyGif);

private:
  // Puts the outcome of URL `index` in its slot; the last outstanding one hands the frames over.
  void settleFrame(qsizetype index, QImage frame);

  QString notificationId;
  QString videoEdgeId;
  QString channelId;
  QString channelName;
  QString roomName;
  QList<QString> urls;
  QNetworkAccessManager* manager;
  QList<QNetworkReply*> replies;
  QList<QImage> frames;
  qint64 heldPixels = 0;
  uint16_t startFrom;
  uint16_t remaining = 0;
};
