#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace orvo::video::v1::metadata {
class Figures;
}

namespace desktop::videowall {

class FiguresContext;

// The detection overlays of one cell as the QML overlay draws them: object boxes, line-crossing
// lines and debug figures, each list for as long as its message said.
class FiguresStore : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("FiguresStore is not creatable in QML")
  Q_PROPERTY(QVariantList debugFigures READ debugFigures NOTIFY debugFiguresChanged)
  Q_PROPERTY(QVariantList objectFigures READ objectFigures NOTIFY objectFiguresChanged)
  Q_PROPERTY(QVariantList lineCrossingFigures READ lineCrossingFigures NOTIFY lineCrossingFiguresChanged)

public:
  enum class Figure { Line = 0, Rect = 1, Label = 2 };
  Q_ENUM(Figure)

  explicit FiguresStore(QObject* parent);

  QVariantList debugFigures() const;
  QVariantList objectFigures() const;
  QVariantList lineCrossingFigures() const;

  // Replaces the list of the message's kind; kinds without a list are ignored.
  void update(const orvo::video::v1::metadata::Figures& figures);
  void pause();
  void resume();
  void clear();
  void enableObjectFigures(bool enabled);
  void enableLineCrossingFigures(bool enabled);
  void enableDebugFigures(bool enabled);
  // Whether object and debug messages may draw lines; line-crossing messages always do.
  void setLineFigureAllowed(bool allowed);

Q_SIGNALS:
  void objectFiguresChanged();
  void lineCrossingFiguresChanged();
  void debugFiguresChanged();

private:
  FiguresContext* _objectFigures;
  FiguresContext* _lineCrossingFigures;
  FiguresContext* _debugFigures;
  bool _lineFigureAllowed = false;
};

}  // namespace desktop::videowall
