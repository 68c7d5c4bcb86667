#pragma once

#include <QColor>
#include <QImage>
#include <QIODevice>
#include <QList>
#include <QPoint>
#include <QSize>

class QGifImage;
struct GifFileType;

struct QGifFrameInfoData
{
  QImage image;
  QPoint offset{0, 0};
  int delay = -1;
  bool interlace = false;
  QColor transparentColor;
};

class QGifImagePrivate
{
public:
  explicit QGifImagePrivate(QGifImage* p);

  bool load(QIODevice* device);
  bool save(QIODevice* device) const;
  bool write(GifFileType* gif) const;
  QSize getCanvasSize() const;
  int getFrameTransparentColorIndex(const QGifFrameInfoData& info) const;

  QSize canvasSize{-1, -1};
  int loopCount = 0;
  int defaultDelay = 1000;
  QColor defaultTransparentColor;
  QList<QRgb> globalColorTable;
  QColor backgroundColor;
  QList<QGifFrameInfoData> frames;
  QGifImage* q_ptr;
};
