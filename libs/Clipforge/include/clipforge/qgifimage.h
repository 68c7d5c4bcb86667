/*
 * Declares the in-memory GIF that ClipforgeImpl uses in both directions: it appends downloaded
 * pictures and saves the result to a buffer, or loads stored bytes and reads the frames back.
 * Frames are addressed by an index that starts at 0. The data sits behind one private pointer, so
 * users of the class see no giflib types.
 */
#pragma once

#include "clipforge/clipforge_export.h"

#include <QColor>
#include <QImage>
#include <QIODevice>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class QGifImagePrivate;

// An animated GIF: frames (image, offset, delay, interlace, transparent colour) plus picture-wide
// settings, read and written through giflib. Delays are in milliseconds; -1 means the default delay.
class CLIPFORGE_EXPORT QGifImage
{
public:
  QGifImage();
  // Being explicit, this and the size constructor keep a plain string or size from silently
  // becoming an image.
  explicit QGifImage(const QString& fileName);
  explicit QGifImage(const QSize& size);
  ~QGifImage();
  // A copy would share the raw d_ptr with its source, so copying is ruled out.
  QGifImage(const QGifImage&) = delete;
  QGifImage& operator=(const QGifImage&) = delete;

  QList<QRgb> globalColorTable() const;
  QColor backgroundColor() const;
  void setGlobalColorTable(const QList<QRgb>& colors, const QColor& bgColor = QColor());
  int defaultDelay() const;
  void setDefaultDelay(int internal);
  QColor defaultTransparentColor() const;
  void setDefaultTransparentColor(const QColor& color);
  int loopCount() const;
  void setLoopCount(int loop);

  void insertFrame(int index, const QImage& frame, int delay = -1);
  void insertFrame(int index, const QImage& frame, const QPoint& offset, int delay = -1);
  void addFrame(const QImage& frame, int delay = -1);
  void addFrame(const QImage& frame, const QPoint& offset, int delay = -1);
  void addFrames(const QList<QImage>& frames, int delay = -1);

  int frameCount() const;
  QImage frame(int index) const;
  QPoint frameOffset(int index) const;
  void setFrameOffset(int index, const QPoint& offset);
  int frameDelay(int index) const;
  void setFrameDelay(int index, int delay);
  QColor frameTransparentColor(int index) const;
  void setFrameTransparentColor(int index, const QColor& color);

  bool save(const QString& fileName) const;
  // ClipforgeImpl opens its buffer before it calls this or the device form of load().
  bool save(QIODevice* device) const;
  bool load(const QString& fileName);
  bool load(QIODevice* device);

private:
  QGifImagePrivate* d_ptr;
};
