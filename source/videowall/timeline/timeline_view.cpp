/*
 * Keeps pools of child items (ruler ticks, activity bars with icons, debug strips) in line with
 * the archive store, the shown range and the scale. Property changes and store signals do not lay
 * anything out themselves: they raise one flag and ask for a frame, and the window's
 * afterAnimating signal then runs updateState, which lowers the flag and lays everything out
 * again. Layout fills a pool from its front and hides the rest, so items are reused rather than
 * deleted. Day starts, recomputed when the store's range or time zone changes, decide where bars
 * are cut.
 */
#include "timeline_view.h"

#include "activity_color.h"

#include "videowall/configuration/environment.h"
#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/archive/cloud_archive_store.h"
#include "videowall/timeline/screen_items.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickimage_p.h>
#include <QtQuick/private/qquickrectangle_p.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimeZone>

#include <boost/icl/interval_set.hpp>

#include <cmath>
#include <optional>

using desktop::videowall::ArchiveStore;
using desktop::videowall::CloudArchiveStore;

namespace {

constexpr long long kEnd = 9223372036854775807LL;

// Tick distance and label distance in seconds, with the label's 24-hour and AM/PM formats. A label
// distance must be a multiple of its step, or some labels would fall between ticks and never be
// drawn.
struct RulerSpacing {
  long long step;
  long long label;
  const char* format;
  const char* amPmFormat;
};

std::optional<RulerSpacing> rulerSpacing(int zoom) {
  switch (zoom) {
    case 1:
    case 2:
      return RulerSpacing{900, 3600, "hh", "h AP"};
    case 6:
      return RulerSpacing{600, 1800, "hh:mm", "hh:mm AP"};
    case 12:
    case 24:
      return RulerSpacing{300, 900, "hh:mm", "hh:mm AP"};
    case 48:
      return RulerSpacing{60, 300, "hh:mm", "hh:mm AP"};
    case 288:
      return RulerSpacing{15, 60, "hh:mm", "hh:mm AP"};
    case 1440:
      return RulerSpacing{10, 60, "hh:mm", "hh:mm AP"};
    default:
      return std::nullopt;
  }
}

// A fixed locale keeps the AM/PM text independent of the system's language.
const QLocale& labelLocale() {
  static const QLocale locale(QStringLiteral("en_EN"));
  return locale;
}

// The tolerance is relative: for epoch seconds near 1.7e9 it is about 0.0017 s, so rounding noise
// from QML bindings causes no rebuild. Two zeros count as equal.
bool differs(double a, double b) {
  return std::abs(a - b) > 1e-12 * std::max(std::abs(a), std::abs(b));
}

QQuickAccessibleAttached* accessibleOf(QQuickItem* item) {
  return qobject_cast<QQuickAccessibleAttached*>(qmlAttachedPropertiesObject<QQuickAccessibleAttached>(item, true));
}

// Hides the items from index on, stopping at the first one that is already hidden.
template <typename Hide>
void hideFrom(QList<QQuickItem*>& items, qsizetype index, Hide hide) {
  for (qsizetype i = index; i < items.size(); ++i) {
    // Stopping here relies on the shown items forming an unbroken run from index 0. A caller that
    // left a gap would leave items visible behind it.
    if (items[i]->opacity() == 0) {
      break;
    }
    hide(items[i]);
  }
}

// Drops the leading k of the enumerator: "kHuman" becomes "human". A value outside the enumeration
// gives an empty string.
QString kindWord(int kind) {
  const char* name = Timeline::kindName(kind);
  return *name == '\0' ? QString() : QString::fromLatin1(name + 1).toLower();
}

}  // namespace

TimelineView::TimelineView(QQuickItem* parent) : QQuickItem(parent) {
  // QQuickItem::update() refuses items without this flag, and makeFullRebuild depends on it to get
  // a frame, although the view paints nothing.
  setFlag(ItemHasContents, true);
  connect(this, &TimelineView::rangeChanged, this, &TimelineView::makeFullRebuild);
  // The ruler's spacing and every x follow the zoom and the scale.
  connect(this, &TimelineView::resolutionChanged, this, &TimelineView::makeFullRebuild);
  connect(this, &TimelineView::zoomChanged, this, &TimelineView::makeFullRebuild);
}

TimelineView::~TimelineView() {
  disconnect(_afterAnimating);
}

QObject* TimelineView::store() const {
  return _store;
}

void TimelineView::setStore(QObject* value) {
  if (_store == value) {
    return;
  }
  // An earlier store's signals would otherwise keep rebuilding the view from the new store.
  if (_store) {
    disconnect(_store, nullptr, this, nullptr);
  }
  _store = value;
  if (auto* archive = qobject_cast<ArchiveStore*>(value)) {
    connect(archive, &ArchiveStore::timelineUpdated, this,
            [this](Timeline::Interval interval) { onArchiveUpdated(interval.lower(), interval.upper()); });
    connect(archive, &ArchiveStore::rangeChanged, this, &TimelineView::onRangeChanged);
    connect(archive, &ArchiveStore::timeZoneMapUpdated, this, &TimelineView::onRangeChanged);
    connect(archive, &ArchiveStore::timeZoneChanged, this, &TimelineView::onRangeChanged);
    connect(archive, &ArchiveStore::filterMaskChanged, this, &TimelineView::makeFullRebuild);
    connect(archive, &ArchiveStore::useAmPmChanged, this, &TimelineView::makeFullRebuild);
  }
  Q_EMIT storeChanged(value);
  // The day starts cut the bars: they are the new store's days, or none without a store.
  _dayStarts.assign(1, kEnd);
  onRangeChanged();
  // onRangeChanged returns early when the store is no ArchiveStore, so the rebuild is requested
  // here too. A second request merely sets the same flag again.
  makeFullRebuild();
}

QSizeF TimelineView::range() const {
  return _range;
}

// The size is used as a pair of times: width is the first shown epoch second, height the end. Both
// may be fractional while scrolling.
void TimelineView::setRange(QSizeF value) {
  if (!differs(value.width(), _range.width()) && !differs(value.height(), _range.height())) {
    return;
  }
  _range = value;
  Q_EMIT rangeChanged(value);
}

double TimelineView::resolution() const {
  return _resolution;
}

void TimelineView::setResolution(double value) {
  if (!differs(value, _resolution)) {
    return;
  }
  _resolution = value;
  Q_EMIT resolutionChanged(value);
}

int TimelineView::zoom() const {
  return _zoom;
}

void TimelineView::setZoom(int value) {
  if (value == _zoom) {
    return;
  }
  _zoom = value;
  Q_EMIT zoomChanged(value);
}

QString TimelineView::accessiblePrefix() const {
  return _accessiblePrefix;
}

void TimelineView::setAccessiblePrefix(const QString& value) {
  if (value == _accessiblePrefix) {
    return;
  }
  _accessiblePrefix = value;
  QQuickAccessibleAttached* accessible = accessibleOf(this);
  accessible->setRole(QAccessible::Grouping);
  accessible->setName(value + QStringLiteral("_timeline_events_area"));
  accessible->setIgnored(false);
  Q_EMIT accessiblePrefixChanged(value);
  makeFullRebuild();
}

// The table is indexed by Timeline::Kind, so a new kind needs an entry in its place and a higher
// bound below. Values outside the table give an empty string.
QString TimelineView::getActivityIcon(int kind) {
  static const char* const kIcons[] = {"VideoOff-S", "VideoA-S", "MotionVideo-S", "Vehicle-S",
                                       "Pet-S",      "User-S",   "ScenarioVideo-S", "BellSound-S"};
  if (kind < 0 || kind > 7) {
    return {};
  }
  return QStringLiteral("qrc:/qt/qml/Lumora/graphics/icons/%1.svg").arg(QString::fromLatin1(kIcons[kind]));
}

void TimelineView::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    // The view may move between windows; without dropping the old connection, the former window's
    // frames would still drive updateState.
    disconnect(_afterAnimating);
    _window = data.window;
    if (data.window) {
      _afterAnimating = connect(data.window, &QQuickWindow::afterAnimating, this, &TimelineView::updateState);
    }
  }
  // An object has no QML engine yet while its constructor runs, so the component is made at the
  // first item change that finds one.
  if (!_itemComponent) {
    if (QQmlEngine* engine = qmlEngine(this)) {
      _itemComponent = new QQmlComponent(engine, QUrl(kItemUrl), this);
    }
  }
  QQuickItem::itemChange(change, data);
}

ArchiveStore* TimelineView::archiveStore() const {
  return qobject_cast<ArchiveStore*>(_store.data());
}

double TimelineView::pixelRatio() const {
  return _window ? _window->effectiveDevicePixelRatio() : 1.0;
}

// Any number of calls before the next frame end in one rebuild: the flag is simply set again, and
// update() makes sure that a frame comes.
void TimelineView::makeFullRebuild() {
  _fullRebuild = true;
  update();
}

// Rebuilds before returning instead of waiting for the next frame, for callers that need the child
// items in place at once.
void TimelineView::forceViewUpdate() {
  _fullRebuild = true;
  updateState();
}

void TimelineView::updateState() {
  if (!_fullRebuild) {
    return;
  }
  // Lowered before the work, so that a change reported during the rebuild raises it again for the
  // next frame.
  _fullRebuild = false;
  if (!_itemComponent || !window()) {
    return;
  }
  updateRuler();
  updateActivities();
  updateDebugStrips();
}

void TimelineView::onArchiveUpdated(long long lower, long long upper) {
  const long long left = static_cast<long long>(std::floor(_range.width()));
  const long long right = static_cast<long long>(std::ceil(_range.height()));
  if (left >= right || (lower < upper && lower < right && left < upper)) {
    makeFullRebuild();
  }
}

void TimelineView::onRangeChanged() {
  ArchiveStore* archive = archiveStore();
  if (!archive) {
    return;
  }
  const QSizeF range = archive->range();
  const QTimeZone zone = archive->getTimeZone();
  _dayStarts.clear();
  const auto end = static_cast<long long>(range.height());
  // addDays steps by calendar day in the zone, so a day with a clock change counts 23 or 25 hours
  // where adding 86400 seconds would drift. The first entry is the start of the store's range
  // itself, and the later ones keep its time of day.
  for (QDateTime day = QDateTime::fromSecsSinceEpoch(static_cast<long long>(range.width()), zone);
       day.toSecsSinceEpoch() < end; day = day.addDays(1)) {
    _dayStarts.push_back(day.toSecsSinceEpoch());
  }
  _dayStarts.push_back(kEnd);
  makeFullRebuild();
}

void TimelineView::updateRuler() {
  ArchiveStore* archive = archiveStore();
  if (!archive) {
    return;
  }
  const std::optional<RulerSpacing> spacing = rulerSpacing(_zoom);
  qsizetype i = 0;
  // Without spacing for the zoom, or without a scale, there is no ruler to draw.
  if (spacing && _resolution > 0) {
    long long t = static_cast<long long>(std::floor(_range.width()));
    // Rounds down to a multiple of the step, also below zero, where % gives a negative remainder:
    // with step 900, 1000 becomes 900 and -1 becomes -900. The first tick can thus lie left of the
    // view.
    t -= ((t % spacing->step) + spacing->step) % spacing->step;
    const auto last = static_cast<long long>(std::ceil(_range.height()));
    for (; t <= last; t += spacing->step, ++i) {
      if (i == _ticks.size()) {
        QObject* created = _itemComponent->create(qmlContext(this));
        auto* tick = qobject_cast<QQuickItem*>(created);
        if (!tick) {
          delete created;
          return;
        }
        tick->setParentItem(this);
        // setParentItem only places the tick in the scene; the QObject parent is what deletes it
        // with the view.
        tick->setParent(this);
        tick->setY(32);
        _ticks.append(tick);
      }
      QQuickItem* tick = _ticks[i];
      tick->setVisible(true);
      tick->setX((static_cast<double>(t) - _range.width()) / _resolution - 0.5);
      tick->setOpacity(1);
      tick->setProperty("accessiblePrefix", _accessiblePrefix);
      QString text;
      // Ticks between labels get an empty text, which also wipes what a reused tick showed before.
      if (t % spacing->label == 0) {
        // The zone is asked for this very second, so one ruler can span a change of zone.
        const QDateTime time = QDateTime::fromSecsSinceEpoch(t, archive->getVideoTimeZone(t));
        text = labelLocale().toString(
            time, QString::fromLatin1(archive->useAmPm() ? spacing->amPmFormat : spacing->format));
      }
      tick->setProperty("text", text);
    }
  }
  hideFrom(_ticks, i, [](QQuickItem* tick) { tick->setOpacity(0); });
}

void TimelineView::updateActivities() {
  ArchiveStore* archive = archiveStore();
  if (!archive) {
    return;
  }
  std::vector<Timeline::ScreenItem> screenItems;
  if (_resolution > 0) {
    // Asks for 60 pixels more on both sides, which at 10 seconds per pixel is 600 seconds.
    const Timeline::Interval query(static_cast<long long>(std::floor(_range.width() - 60 * _resolution)),
                                   static_cast<long long>(std::ceil(_range.height() + 60 * _resolution)));
    screenItems = Timeline::buildScreenItems(archive->getActivities(query, archive->filterMask()), _dayStarts,
                                             _resolution, pixelRatio());
  }
  qsizetype icon = 0;
  for (std::size_t j = 0; j < screenItems.size(); ++j) {
    const Timeline::ScreenItem& item = screenItems[j];
    if (static_cast<qsizetype>(j) == _bars.size()) {
      auto* bar = new QQuickRectangle(this);
      bar->setHeight(24);
      bar->setY(4);
      _bars.append(bar);
    }
    auto* bar = static_cast<QQuickRectangle*>(_bars[static_cast<qsizetype>(j)]);
    // Ranges are snapped in absolute pixels, so scrolling shifts the bars without changing their
    // widths. At 10 seconds per pixel and a start of 1000, a range from 120 lands at x 20.
    bar->setX(item.from - _range.width() / _resolution);
    bar->setWidth(item.to - item.from);
    bar->setColor(Timeline::activityColor(item.kind));
    bar->setVisible(true);
    bar->setOpacity(1);
    const QString name =
        QStringLiteral("%1_timeline_event_%2_%3").arg(_accessiblePrefix, kindWord(item.kind)).arg(j);
    QQuickAccessibleAttached* accessible = accessibleOf(bar);
    accessible->setRole(QAccessible::Button);
    accessible->setName(name);
    accessible->setIgnored(false);
    // The seek time comes from the drawn left edge, so it can differ slightly from the recording's
    // start: at 10 seconds per pixel and a ratio of 2, a start of 101 seeks to 100.
    makeActivityClickable(bar, item.from * _resolution);
    // A 16-pixel icon with 4 pixels on either side needs 24. Narrower bars take no icon, so icons
    // have their own index and may sit in another bar after each rebuild.
    if (item.to - item.from >= 24) {
      if (icon == _icons.size()) {
        auto* image = new QQuickImage(this);
        // An image made in C++ has no QML context, and it needs one to reach the engine that loads
        // its source.
        QQmlEngine::setContextForObject(image, qmlContext(this));
        image->setZ(1);
        image->setSize(QSizeF(16, 16));
        _icons.append(image);
      }
      auto* image = static_cast<QQuickImage*>(_icons[icon++]);
      image->setParentItem(bar);
      image->setX(4);
      image->setY(4);
      image->setOpacity(1);
      image->setVisible(true);
      image->setSource(QUrl(getActivityIcon(item.kind)));
      QQuickAccessibleAttached* imageAccessible = accessibleOf(image);
      imageAccessible->setRole(QAccessible::Graphic);
      imageAccessible->setName(name + QStringLiteral("_icon"));
      imageAccessible->setIgnored(false);
    }
  }
  hideFrom(_bars, static_cast<qsizetype>(screenItems.size()), [](QQuickItem* bar) {
    accessibleOf(bar)->setIgnored(true);
    bar->setOpacity(0);
    bar->setWidth(0);
  });
  // A spare icon returns to the view, so it no longer hangs on a bar that will be reused. Its own
  // opacity must be 0 as well, since hideFrom tests that and not the parent's.
  hideFrom(_icons, icon, [this](QQuickItem* image) {
    accessibleOf(image)->setIgnored(true);
    image->setOpacity(0);
    image->setParentItem(this);
  });
}

// Bars are reused, so the handlers are connected once and the time is kept in a property read at
// the press. Capturing the time in the handler would seek to whatever the bar showed first. The
// store is also looked up at the press, so a later store is used.
void TimelineView::makeActivityClickable(QQuickItem* bar, double time) {
  bar->setProperty("_seekTimestamp", time);
  if (bar->property("_pressActionConnected").toBool()) {
    return;
  }
  bar->setProperty("_pressActionConnected", true);
  QQuickAccessibleAttached* accessible = accessibleOf(bar);
  connect(accessible, &QQuickAccessibleAttached::pressAction, bar, [this, bar] {
    if (ArchiveStore* archive = archiveStore()) {
      archive->userSeek(bar->property("_seekTimestamp").toDouble());
    }
  });
  connect(accessible, &QQuickAccessibleAttached::increaseAction, bar, [this] {
    if (ArchiveStore* archive = archiveStore()) {
      archive->jumpToNextActivityBorder();
    }
  });
  connect(accessible, &QQuickAccessibleAttached::decreaseAction, bar, [this] {
    if (ArchiveStore* archive = archiveStore()) {
      archive->jumpToPreviousActivityBorder();
    }
  });
}

void TimelineView::updateDebugStrips() {
  if (!desktop::videowall::environment::debugTimeline()) {
    return;
  }
  using PixelSet = boost::icl::interval_set<double>;
  const double ratio = pixelRatio();
  const double left = std::floor(_range.width());
  const double right = std::ceil(_range.height());
  ArchiveStore* archive = archiveStore();
  auto* cloud = qobject_cast<CloudArchiveStore*>(_store.data());
  // Takes epoch seconds and drops ranges wholly outside the view; the cloud store's microseconds
  // are divided by 1e6 before the call.
  const auto addSeconds = [&](PixelSet& set, double a, double b) {
    if (a < right && left < b && _resolution > 0) {
      set.add(boost::icl::interval<double>::right_open(std::floor(a / _resolution * ratio) / ratio,
                                                       std::ceil(b / _resolution * ratio) / ratio));
    }
  };
  PixelSet sets[4];
  if (archive && _zoom >= 288) {
    for (const auto& frames : archive->getIFrames()) {
      addSeconds(sets[0], static_cast<double>(frames.lower()), static_cast<double>(frames.upper()));
    }
  }
  if (cloud) {
    for (const auto& fragment : cloud->getAVFragmentsInfo()) {
      addSeconds(sets[1], static_cast<double>(fragment.first.lower()) / 1e6,
                 static_cast<double>(fragment.first.upper()) / 1e6);
    }
    for (const auto& activity : cloud->activityIntervals()) {
      addSeconds(sets[2], static_cast<double>(activity.lower()) / 1e6, static_cast<double>(activity.upper()) / 1e6);
    }
    for (const auto& figures : cloud->figuresFragmentsInfo()) {
      if (figures.start < figures.end) {
        addSeconds(sets[3], static_cast<double>(figures.start) / 1e6, static_cast<double>(figures.end) / 1e6);
      }
    }
  }
  struct Look {
    double height;
    double y;
    double z;
    const char* colour;
  };
  // Row s styles sets[s] and the pool _strips[s], so the three must keep the same order. The look
  // is set once, when a strip is made, because strips never change pools.
  static constexpr Look kLooks[] = {{3, 0, 0, "red"}, {5, 0, 10, "gray"}, {5, 10, 10, "red"}, {5, 5, 10, "blue"}};
  for (int s = 0; s < 4; ++s) {
    qsizetype i = 0;
    for (const auto& range : sets[s]) {
      if (i == _strips[s].size()) {
        auto* strip = new QQuickRectangle(this);
        strip->setHeight(kLooks[s].height);
        strip->setY(kLooks[s].y);
        strip->setZ(kLooks[s].z);
        strip->setColor(QColor(QString::fromLatin1(kLooks[s].colour)));
        _strips[s].append(strip);
      }
      QQuickItem* strip = _strips[s][i++];
      strip->setX(range.lower() - _range.width() / _resolution);
      strip->setWidth(range.upper() - range.lower());
      strip->setVisible(true);
      strip->setOpacity(1);
    }
    hideFrom(_strips[s], i, [](QQuickItem* strip) { strip->setOpacity(0); });
  }
}
