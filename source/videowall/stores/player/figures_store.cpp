/*
 * Turns detection messages into lists of property maps for the overlay and keeps them in three
 * separate contexts, one each for objects, line crossings and debug figures. update() picks the
 * context by message type, parses the figures and starts the context with the message's duration,
 * which replaces that list and leaves the other two alone. Expiry, pausing and hiding happen
 * inside the contexts; their change signals are passed on as this store's own, and the getters
 * read straight through.
 */
#include "videowall/stores/player/figures_store.h"

#include "videowall/model/figure_palette.h"
#include "videowall/stores/player/figures_context.h"

#include <orvo/video/v1/metadata/metadata.pb.h>

#include <google/protobuf/util/time_util.h>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>

#include <algorithm>
#include <chrono>

namespace desktop::videowall {

namespace {

namespace metadata = orvo::video::v1::metadata;
namespace types = orvo::video::v1::types;

// Positions are fractions of the picture: nothing is drawn outside it.
QRectF unitRect(const types::Rect2f& rect) {
  // A box that runs over the edge is cut: x 0.75 with width 0.5 keeps width 0.25. One wholly
  // outside becomes an empty rectangle but stays in the list.
  const QRectF given(rect.top_left().x(), rect.top_left().y(), rect.size().x(), rect.size().y());
  return given.intersected(QRectF(0, 0, 1, 1));
}

// Each coordinate is clamped by itself, so (1.5, 0.5) becomes (1, 0.5) and a line reaching outside
// may change its slope.
QPointF unitPoint(const types::Point2f& point) {
  return QPointF(std::clamp<double>(point.x(), 0, 1), std::clamp<double>(point.y(), 0, 1));
}

QVariantList parse(const metadata::Figures& message, bool linesAllowed) {
  QVariantList figures;
  for (const metadata::Figure& item : message.items()) {
    // fromRgba() keeps the alpha channel, which the QColor constructor taking a QRgb would ignore.
    QVariantMap figure{{QStringLiteral("color"), QColor::fromRgba(model::figureColor(message.type(), item.color()))},
                       {QStringLiteral("blinking"), item.highlight() == metadata::Figure::H_BLINKING}};
    switch (item.type_union_case()) {
      case metadata::Figure::kRect:
        figure.insert(QStringLiteral("type"), static_cast<int>(FiguresStore::Figure::Rect));
        figure.insert(QStringLiteral("rect"), unitRect(item.rect()));
        // Present though empty, so plain boxes and boxes with text have the same keys for the
        // reader.
        figure.insert(QStringLiteral("text"), QString());
        break;
      case metadata::Figure::kLabel:
        figure.insert(QStringLiteral("type"), static_cast<int>(FiguresStore::Figure::Label));
        figure.insert(QStringLiteral("rect"), unitRect(item.label().extents()));
        figure.insert(QStringLiteral("text"), QString::fromStdString(item.label().text()));
        break;
      case metadata::Figure::kLine:
        if (!linesAllowed) {
          // Goes on to the next item of the loop, so a disallowed line leaves no entry at all.
          continue;
        }
        figure.insert(QStringLiteral("type"), static_cast<int>(FiguresStore::Figure::Line));
        figure.insert(QStringLiteral("start"), unitPoint(item.line().p1()));
        figure.insert(QStringLiteral("end"), unitPoint(item.line().p2()));
        break;
      case metadata::Figure::kRectWithText:
        figure.insert(QStringLiteral("type"), static_cast<int>(FiguresStore::Figure::Rect));
        figure.insert(QStringLiteral("rect"), unitRect(item.rect_with_text().rect()));
        figure.insert(QStringLiteral("text"), QString::fromStdString(item.rect_with_text().text()));
        break;
      default:
        break;
    }
    figures.append(figure);
  }
  return figures;
}

}  // namespace

// The contexts are children of the store, which deletes them; the pointers are set here and not
// replaced later.
FiguresStore::FiguresStore(QObject* parent)
    : QObject(parent),
      _objectFigures(new FiguresContext(this)),
      _lineCrossingFigures(new FiguresContext(this)),
      _debugFigures(new FiguresContext(this)) {
  connect(_objectFigures, &FiguresContext::figuresChanged, this, &FiguresStore::objectFiguresChanged);
  connect(_lineCrossingFigures, &FiguresContext::figuresChanged, this, &FiguresStore::lineCrossingFiguresChanged);
  connect(_debugFigures, &FiguresContext::figuresChanged, this, &FiguresStore::debugFiguresChanged);
}

QVariantList FiguresStore::debugFigures() const {
  return _debugFigures->figures();
}

QVariantList FiguresStore::objectFigures() const {
  return _objectFigures->figures();
}

QVariantList FiguresStore::lineCrossingFigures() const {
  return _lineCrossingFigures->figures();
}

void FiguresStore::update(const orvo::video::v1::metadata::Figures& figures) {
  // A message without a duration gives 0 ms: its list is emptied as soon as the event loop runs
  // the timer.
  const std::chrono::milliseconds duration(google::protobuf::util::TimeUtil::DurationToMilliseconds(figures.duration()));
  switch (figures.type()) {
    case metadata::Figures::LINE_CROSSING:
      _lineCrossingFigures->start(parse(figures, true), duration);
      break;
    case metadata::Figures::OBJECT_DETECTOR:
      _objectFigures->start(parse(figures, _lineFigureAllowed), duration);
      break;
    case metadata::Figures::DEBUG:
      _debugFigures->start(parse(figures, _lineFigureAllowed), duration);
      break;
    default:
      break;
  }
}

void FiguresStore::pause() {
  for (FiguresContext* context : {_objectFigures, _lineCrossingFigures, _debugFigures}) {
    context->pause();
  }
}

void FiguresStore::resume() {
  for (FiguresContext* context : {_objectFigures, _lineCrossingFigures, _debugFigures}) {
    context->resume();
  }
}

void FiguresStore::clear() {
  for (FiguresContext* context : {_objectFigures, _lineCrossingFigures, _debugFigures}) {
    context->clear();
  }
}

// Hides or shows without touching the expiry: a list hidden for its whole time is already empty
// when shown again.
void FiguresStore::enableObjectFigures(bool enabled) {
  _objectFigures->enable(enabled);
}

void FiguresStore::enableLineCrossingFigures(bool enabled) {
  _lineCrossingFigures->enable(enabled);
}

void FiguresStore::enableDebugFigures(bool enabled) {
  _debugFigures->enable(enabled);
}

void FiguresStore::setLineFigureAllowed(bool allowed) {
  // Applies from the next message on; lists already parsed keep their lines or stay without them.
  _lineFigureAllowed = allowed;
}

}  // namespace desktop::videowall
