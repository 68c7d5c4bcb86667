#include "videowall/timeline/timeline_view.h"

#include "videowall/stores/archive/fake_simultaneous_playback.h"
#include "videowall/stores/archive/test_archive_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickimage_p.h>
#include <QtQuick/private/qquickrectangle_p.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace desktop::videowall {
namespace {

using ::testing::ElementsAre;
using Interval = Timeline::Interval;

class TimelineViewTest : public ::testing::Test {
protected:
  TimelineViewTest() {
    qmlRegisterType<TimelineView>("timeline.test", 1, 0, "TimelineView");
    // The names a window's root document gives the ticks, found through the view's context.
    component.setData("import QtQuick\nimport Lumora as Lumora\nimport timeline.test\n"
                      "Item { width: 800; height: 48\n"
                      " readonly property var ui: Lumora.Style\n"
                      " readonly property var roboto: Lumora.Style.robotoRegular\n"
                      " TimelineView { objectName: \"view\"; width: 800; height: 48 } }\n",
                      QUrl(QStringLiteral("qrc:/test/view.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    view = root->findChild<TimelineView*>("view");
    // One person over [37800, 39600) inside a recording of the whole range, in UTC.
    store.timeline().add(Interval(36000, 43200), Timeline::kPermanentRecord);
    store.timeline().add(Interval(37800, 39600), Timeline::kHuman);
    store.setPrePostBuffers(0, 0);
  }

  void show(int zoom, double resolution) {
    view->setStore(&store);
    view->setZoom(zoom);
    view->setResolution(resolution);
    view->setRange(QSizeF(36000, 43200));
    view->forceViewUpdate();
  }

  QList<QQuickItem*> children(const char* className) const {
    QList<QQuickItem*> found;
    for (QQuickItem* child : view->childItems()) {
      // Ruler ticks are rectangles too; they are the ones with an accessible prefix.
      if (child->inherits(className) && child->opacity() > 0 && !child->property("accessiblePrefix").isValid()) {
        found.append(child);
      }
    }
    return found;
  }

  QStringList labels() const {
    QStringList texts;
    for (QQuickItem* child : view->childItems()) {
      if (child->property("accessiblePrefix").isValid() && child->opacity() > 0) {
        texts.append(child->property("text").toString());
      }
    }
    return texts;
  }

  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore storeRoot{context};
  test::FakeSimultaneousPlayback simultaneous{nullptr};
  test::TestArchiveStore store{&storeRoot, QSourceId{"s", "e", "c"}, true, simultaneous};
  QQuickWindow window;
  QQmlEngine engine;
  QQmlComponent component{&engine};
  std::unique_ptr<QQuickItem> root;
  TimelineView* view = nullptr;
};

TEST_F(TimelineViewTest, TheRulerLabelsWholeHours) {
  show(1, 9.0);
  // Ticks every 900 s from 36000 to 43200 inclusive; labels at 10, 11 and 12 o'clock.
  EXPECT_EQ(labels(), (QStringList{"10", "", "", "", "11", "", "", "", "12"}));
  // The design system's ticks: a major one is 8 px high and labelled, a minor one 4 px, both at y 32
  // with the 1 px bar centred on its second.
  QList<QQuickItem*> ticks;
  for (QQuickItem* child : view->childItems()) {
    if (child->property("accessiblePrefix").isValid() && child->opacity() > 0) {
      ticks.append(child);
    }
  }
  ASSERT_EQ(ticks.size(), 9);
  EXPECT_EQ(ticks[0]->height(), 8);
  EXPECT_EQ(ticks[1]->height(), 4);
  EXPECT_EQ(ticks[1]->y(), 32);
  EXPECT_DOUBLE_EQ(ticks[1]->x(), 900 / 9.0 - 0.5);
  store.setUseAmPm(true);
  view->forceViewUpdate();
  EXPECT_EQ(labels(), (QStringList{"10 AM", "", "", "", "11 AM", "", "", "", "12 PM"}));
}

TEST_F(TimelineViewTest, BarsTakeTheKindColourAndIconsNeedRoom) {
  view->setAccessiblePrefix("cell");
  show(1, 9.0);
  const QList<QQuickItem*> bars = children("QQuickRectangle");
  ASSERT_EQ(bars.size(), 3);
  auto* person = static_cast<QQuickRectangle*>(bars[1]);
  EXPECT_EQ(person->color(), QColor("#03a9f4"));
  EXPECT_DOUBLE_EQ(person->x(), 200.0);
  EXPECT_DOUBLE_EQ(person->width(), 200.0);
  QQuickAccessibleAttached* accessible = QQuickAccessibleAttached::attachedProperties(person);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->name(), "cell_timeline_event_human_1");
  // The icon sits in the bar.
  const QList<QQuickItem*> icons = person->childItems();
  ASSERT_EQ(icons.size(), 1);
  auto* icon = qobject_cast<QQuickImage*>(icons[0]);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->source(), QUrl("qrc:/qt/qml/Lumora/graphics/icons/User-S.svg"));
  EXPECT_EQ(icon->size(), QSizeF(16, 16));
  EXPECT_EQ(icon->position(), QPointF(4, 4));
  // At a coarse scale the bar is 20 px: no icon.
  view->setResolution(90.0);
  view->forceViewUpdate();
  EXPECT_LT(person->width(), 24);
  EXPECT_TRUE(person->childItems().isEmpty());
}

TEST_F(TimelineViewTest, PressingABarSeeksToItsStart) {
  show(1, 9.0);
  auto* person = children("QQuickRectangle")[1];
  Q_EMIT QQuickAccessibleAttached::attachedProperties(person)->pressAction();
  EXPECT_THAT(store.seeks, ElementsAre(37800.0));
}

TEST_F(TimelineViewTest, UnchangedValuesEmitNothing) {
  show(1, 9.0);
  QSignalSpy range(view, &TimelineView::rangeChanged);
  QSignalSpy resolution(view, &TimelineView::resolutionChanged);
  QSignalSpy zoom(view, &TimelineView::zoomChanged);
  view->setRange(QSizeF(36000, 43200 * (1 + 1e-14)));
  view->setResolution(9.0);
  view->setZoom(1);
  EXPECT_EQ(range.size() + resolution.size() + zoom.size(), 0);
}

TEST_F(TimelineViewTest, AZoomOutsideTheTableOrNoScaleDrawsNothing) {
  show(5, 9.0);
  EXPECT_TRUE(labels().isEmpty());
  view->setZoom(1);
  view->setResolution(0);
  view->forceViewUpdate();
  EXPECT_TRUE(labels().isEmpty());
  EXPECT_TRUE(children("QQuickRectangle").isEmpty());
}

TEST_F(TimelineViewTest, AnotherStoreDrawsItsOwnItems) {
  show(1, 9.0);
  test::TestArchiveStore other{&storeRoot, QSourceId{"s", "e", "d"}, true, simultaneous};
  other.setPrePostBuffers(0, 0);
  other.timeline().add(Interval(36000, 37000), Timeline::kPermanentRecord);
  view->setStore(&other);
  view->forceViewUpdate();
  EXPECT_EQ(children("QQuickRectangle").size(), 1);
  view->setStore(&store);
}

// Without forcing: a new zoom or scale is drawn on the window's next frame.
TEST_F(TimelineViewTest, ZoomAndScaleAreDrawnOnTheNextFrame) {
  show(1, 9.0);
  view->setZoom(6);
  Q_EMIT window.afterAnimating();
  // Ticks every 600 s, labelled every 1800 s.
  EXPECT_EQ(labels(), (QStringList{"10:00", "", "", "10:30", "", "", "11:00", "", "", "11:30", "", "", "12:00"}));
  view->setResolution(18.0);
  Q_EMIT window.afterAnimating();
  const QList<QQuickItem*> bars = children("QQuickRectangle");
  ASSERT_EQ(bars.size(), 3);
  EXPECT_DOUBLE_EQ(bars[1]->x(), 100.0);
  EXPECT_DOUBLE_EQ(bars[1]->width(), 100.0);
}

// Bars as (x, width) pairs, in order.
std::vector<std::pair<double, double>> spans(const QList<QQuickItem*>& bars) {
  std::vector<std::pair<double, double>> found;
  for (const QQuickItem* bar : bars) {
    found.emplace_back(bar->x(), bar->width());
  }
  return found;
}

// A recording added beside the drawn hours, then scrolled to and zoomed out over: each view draws the
// items of its own span, those it drew before and those it did not.
TEST_F(TimelineViewTest, ScrollingAndZoomingPastTheDrawnSpanDrawsItsItems) {
  show(1, 9.0);
  ASSERT_EQ(children("QQuickRectangle").size(), 3);
  store.timeline().add(Interval(46800, 50400), Timeline::kPermanentRecord);
  store.timeline().add(Interval(47700, 48600), Timeline::kVehicle);
  Q_EMIT store.timelineUpdated(Interval(46800, 50400));
  Q_EMIT window.afterAnimating();
  EXPECT_EQ(children("QQuickRectangle").size(), 3);

  // 9 s a pixel from 43200: the end of the first recording lies left of the view.
  view->setRange(QSizeF(43200, 50400));
  Q_EMIT window.afterAnimating();
  QList<QQuickItem*> bars = children("QQuickRectangle");
  EXPECT_THAT(spans(bars), ElementsAre(std::pair(-400.0, 400.0), std::pair(400.0, 100.0), std::pair(500.0, 100.0),
                                       std::pair(600.0, 200.0)));
  ASSERT_EQ(bars.size(), 4);
  EXPECT_EQ(static_cast<QQuickRectangle*>(bars[2])->color(), QColor("#adf75e"));

  // 18 s a pixel from 36000: both recordings.
  view->setResolution(18.0);
  view->setRange(QSizeF(36000, 50400));
  Q_EMIT window.afterAnimating();
  bars = children("QQuickRectangle");
  EXPECT_THAT(spans(bars), ElementsAre(std::pair(0.0, 100.0), std::pair(100.0, 100.0), std::pair(200.0, 200.0),
                                       std::pair(600.0, 50.0), std::pair(650.0, 50.0), std::pair(700.0, 100.0)));
  ASSERT_EQ(bars.size(), 6);
  EXPECT_EQ(static_cast<QQuickRectangle*>(bars[1])->color(), QColor("#03a9f4"));
  EXPECT_EQ(static_cast<QQuickRectangle*>(bars[4])->color(), QColor("#adf75e"));
}

// A new store's days cut its bars, and the earlier store's signals no longer reach the view.
TEST_F(TimelineViewTest, ANewStoreBringsItsDaysAndLeavesTheEarlierOne) {
  show(1, 9.0);
  test::TestArchiveStore other{&storeRoot, QSourceId{"s", "e", "d"}, true, simultaneous};
  other.setPrePostBuffers(0, 0);
  other.timeline().add(Interval(36000, 43200), Timeline::kPermanentRecord);
  // Two days eleven hours behind UTC: the second starts at 39600.
  other.setTimeZone("Etc/GMT+11");
  other.setRange(QSizeF(39600 - 86400, 39600 + 86400));
  view->setStore(&other);
  Q_EMIT window.afterAnimating();
  const QList<QQuickItem*> bars = children("QQuickRectangle");
  ASSERT_EQ(bars.size(), 2);
  EXPECT_DOUBLE_EQ(bars[0]->x(), 0.0);
  EXPECT_DOUBLE_EQ(bars[0]->width(), 400.0);
  EXPECT_DOUBLE_EQ(bars[1]->x(), 400.0);
  for (const char* signal : {SIGNAL(timelineUpdated(Timeline::Interval)), SIGNAL(rangeChanged(QSizeF)),
                             SIGNAL(timeZoneMapUpdated()), SIGNAL(timeZoneChanged()), SIGNAL(filterMaskChanged(int)),
                             SIGNAL(useAmPmChanged(bool))}) {
    EXPECT_FALSE(QObject::disconnect(&store, signal, view, nullptr)) << signal;
  }
  view->setStore(&store);
}

}  // namespace
}  // namespace desktop::videowall

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
