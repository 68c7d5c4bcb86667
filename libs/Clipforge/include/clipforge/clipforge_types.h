#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <cstdint>

// A frame of more pixels than this is refused, a failed frame in its place: cameras send none larger.
inline constexpr qint64 kMaxFramePixels = qint64(4096) * 4096;
// The decoded frames of one GIF held at once, in pixels (256 MB at four bytes a pixel); frames beyond
// are refused the same way.
inline constexpr qint64 kMaxHeldFramePixels = qint64(64) * 1024 * 1024;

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
