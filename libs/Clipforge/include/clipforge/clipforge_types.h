#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <cstdint>

// Names the camera GIF of a notification that is complete in the store.
struct GifDescription
{
  QString videoEdgeId;
  QString channelId;
  QString notificationId;
};
Q_DECLARE_METATYPE(GifDescription)

struct GifData
{
  QString gif; // data URL
  QSize size;
};

struct MediaFilesForRingButton
{
  QList<QString> mediaFiles; // data URLs
  QSize size;
};

// The frames of one camera as a loader hands them over; slots before startFrom are null images.
struct DownloadedGif
{
  QString videoEdgeId;
  QString channelId;
  QString notificationId;
  QList<QImage> frames;
  uint16_t startFrom = 0;
};
