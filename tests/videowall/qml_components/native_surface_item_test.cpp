/*
 * Checks a Qt Quick item that keeps a native child window over its own place in the scene.
 * Entering a window creates the surface, changes of geometry or visibility and each frame bring it
 * up to date, and leaving the window or destroying the item schedules its deletion. The tests find
 * the surface through the window's children and compare it with the handle and geometry that the
 * item reports. No event loop runs here, so frames are signalled by hand and pending deletions are
 * carried out by runDeferredDeletes.
 */
#include "videowall/qml_components/native_surface_item.h"

#include "videowall/support/gui_application_environment.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall {
namespace {

// Registered during static initialization so that the environment is set up before the first test
// creates a window. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

// The native child window of a Qt Quick window, if it has one.
QWindow* surfaceOf(QQuickWindow& window) {
  // The empty name matches any child. If there are several, only one is returned, so a null result
  // is what proves that no surface is left.
  return window.findChild<QWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void runDeferredDeletes() {
  // A null receiver covers the pending deletions of all objects in this thread.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NativeSurfaceItemTest : public ::testing::Test {};

TEST_F(NativeSurfaceItemTest, ItemOutsideAWindowHasNoSurface) {
  NativeSurfaceItem item;
  QSignalSpy handleChanges(&item, &NativeSurfaceItem::nativeHandleChanged);
  // Setting a size alone creates nothing: the handle stays 0, the geometry stays null and no
  // change is signalled.
  item.setSize(QSizeF(50, 50));

  EXPECT_EQ(item.nativeHandle(), 0U);
  EXPECT_TRUE(item.surfaceGeometry().isNull());
  EXPECT_EQ(handleChanges.size(), 0);
}

TEST_F(NativeSurfaceItemTest, EnteringAWindowMakesOneNativeChildWindowOverTheItem) {
  QQuickWindow window;
  NativeSurfaceItem item;
  QSignalSpy handleChanges(&item, &NativeSurfaceItem::nativeHandleChanged);
  item.setPosition(QPointF(20, 30));
  item.setSize(QSizeF(40, 10));

  item.setParentItem(window.contentItem());

  EXPECT_EQ(handleChanges.size(), 1);
  QWindow* surface = surfaceOf(window);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->parent(), &window);
  EXPECT_NE(item.nativeHandle(), 0U);
  EXPECT_EQ(item.nativeHandle(), static_cast<quintptr>(surface->winId()));
  // A QRect made from two points includes both corners, so x from 20 to 60 is 41 pixels wide and y
  // from 30 to 40 is 11 high.
  EXPECT_EQ(surface->geometry(), QRect(QPoint(20, 30), QPoint(60, 40)));
  EXPECT_TRUE(surface->isVisible());
}

// The item's rectangle in scene coordinates and the pixel rectangle its surface has to take.
struct GeometryRow {
  QRectF item;
  QRect expected;
};

class SurfaceGeometryTest : public NativeSurfaceItemTest, public ::testing::WithParamInterface<GeometryRow> {};

// Corners rounded half away from zero and both included: one pixel more than the rounded size.
TEST_P(SurfaceGeometryTest, RoundsTheCornersOfTheItemsSceneRectangle) {
  QQuickWindow window;
  QQuickItem offset(window.contentItem());
  offset.setPosition(QPointF(0.5, -0.5));
  NativeSurfaceItem item(&offset);
  // Subtracting the parent's position makes the scene rectangle equal the parameter while the
  // local one differs. For x = 10.6 the local value is 10.1, which would round to 10 instead of
  // the expected 11.
  item.setPosition(GetParam().item.topLeft() - offset.position());
  item.setSize(GetParam().item.size());

  EXPECT_EQ(item.surfaceGeometry(), GetParam().expected);
  EXPECT_EQ(surfaceOf(window)->geometry(), GetParam().expected);
  EXPECT_TRUE(surfaceOf(window)->isVisible());
}

// Corners are rounded one by one: in the third row 2.5 and 3.49 both become 3, and the far corner
// (10, 10.99) becomes (10, 11). In the last row -2.5 becomes -3 and 2.5 becomes 3. An item of zero
// size still gets a visible surface of one pixel.
INSTANTIATE_TEST_SUITE_P(Rectangles, SurfaceGeometryTest,
                         ::testing::Values(GeometryRow{QRectF(10, 10, 0, 0), QRect(10, 10, 1, 1)},
                                           GeometryRow{QRectF(10.6, 0, 100.4, 20), QRect(QPoint(11, 0), QPoint(111, 20))},
                                           GeometryRow{QRectF(2.5, 3.49, 7.5, 7.5), QRect(QPoint(3, 3), QPoint(10, 11))},
                                           GeometryRow{QRectF(-2.5, -1.5, 5, 3), QRect(QPoint(-3, -2), QPoint(3, 2))}));

TEST_F(NativeSurfaceItemTest, HidingTheItemHidesTheSurfaceAndShowingPlacesItAgain) {
  QQuickWindow window;
  NativeSurfaceItem item(window.contentItem());
  item.setSize(QSizeF(30, 30));
  // Fetched once and used to the end, so hiding has to keep this same window alive and not delete
  // and recreate it.
  QWindow* surface = surfaceOf(window);

  item.setVisible(false);
  EXPECT_FALSE(surface->isVisible());
  item.setPosition(QPointF(5, 6));
  EXPECT_FALSE(surface->isVisible()) << "a hidden item keeps the surface hidden whatever its geometry";

  item.setVisible(true);
  EXPECT_TRUE(surface->isVisible());
  // The move made while hidden takes effect now, and the size of 30 puts the far corner at (35,
  // 36).
  EXPECT_EQ(surface->geometry(), QRect(QPoint(5, 6), QPoint(35, 36)));
}

TEST_F(NativeSurfaceItemTest, SurfaceFollowsTheItemOnEveryFrame) {
  QQuickWindow window;
  QQuickItem container(window.contentItem());
  NativeSurfaceItem item(&container);
  item.setSize(QSizeF(10, 10));
  QWindow* surface = surfaceOf(window);

  // Moving an ancestor changes no geometry of the item itself: the next frame places the surface.
  container.setPosition(QPointF(100, 50));
  EXPECT_EQ(surface->geometry().topLeft(), QPoint(0, 0));
  // Emitting the signal stands in for a rendered frame, as this window is never shown.
  Q_EMIT window.afterAnimating();
  EXPECT_EQ(surface->geometry(), QRect(QPoint(100, 50), QPoint(110, 60)));
}

TEST_F(NativeSurfaceItemTest, MovingToAnotherWindowReplacesTheSurface) {
  QQuickWindow first;
  QQuickWindow second;
  NativeSurfaceItem item(first.contentItem());
  item.setSize(QSizeF(10, 10));
  const quintptr firstHandle = item.nativeHandle();
  // Created after the item entered the first window, so that entry isn't counted.
  QSignalSpy handleChanges(&item, &NativeSurfaceItem::nativeHandleChanged);

  item.setParentItem(second.contentItem());

  // Leaving a window and entering one each signal once, and a move does both.
  EXPECT_EQ(handleChanges.size(), 2);
  ASSERT_NE(surfaceOf(second), nullptr);
  // The old surface still exists at this point, so its native id can't have been reused for the
  // new one.
  EXPECT_NE(item.nativeHandle(), firstHandle);
  EXPECT_EQ(item.nativeHandle(), static_cast<quintptr>(surfaceOf(second)->winId()));
  // The old surface goes through the event loop, and the old window's frames no longer move anything.
  ASSERT_NE(surfaceOf(first), nullptr);
  runDeferredDeletes();
  EXPECT_EQ(surfaceOf(first), nullptr);
  // Comes after the deletion, so a connection left on the first window would run with its surface
  // gone.
  Q_EMIT first.afterAnimating();
}

TEST_F(NativeSurfaceItemTest, LeavingTheWindowAndDestroyingTheItemDeleteTheSurfaceLater) {
  QQuickWindow window;
  auto item = std::make_unique<NativeSurfaceItem>(window.contentItem());
  QSignalSpy handleChanges(item.get(), &NativeSurfaceItem::nativeHandleChanged);

  item->setParentItem(nullptr);
  EXPECT_EQ(handleChanges.size(), 1);
  // The handle drops to 0 at once, while the child window itself lasts until the deferred deletion
  // runs.
  EXPECT_EQ(item->nativeHandle(), 0U);
  runDeferredDeletes();
  EXPECT_EQ(surfaceOf(window), nullptr);

  item->setParentItem(window.contentItem());
  ASSERT_NE(surfaceOf(window), nullptr);
  // The surface is a child of the window, not of the item, so destroying the item has to schedule
  // the deletion itself.
  item.reset();
  runDeferredDeletes();
  EXPECT_EQ(surfaceOf(window), nullptr);
}

TEST_F(NativeSurfaceItemTest, QmlSeesTheHandleOfAnItemDeclaredInAWindow) {
  // The type has to be registered before setData, which resolves the import of videowall.
  qmlRegisterTypesAndRevisions<NativeSurfaceItem>("videowall", 1);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
      import QtQuick
      import videowall
      Window {
        property alias handle: surface.nativeHandle
        property bool hasHandle: surface.nativeHandle !== 0
        NativeSurfaceItem { id: surface; x: 10.6; width: 100.4; height: 20 }
      })",
                    QUrl(QStringLiteral("file:///Surface.qml")));
  // The caller owns the created object. Being declared after the engine, it is destroyed before
  // it.
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  ASSERT_NE(window, nullptr);

  EXPECT_TRUE(window->property("hasHandle").toBool());
  EXPECT_EQ(window->property("handle").value<quintptr>(), static_cast<quintptr>(surfaceOf(*window)->winId()));
  // The left edge 10.6 rounds to 11, and the right edge is 10.6 + 100.4 = 111.
  EXPECT_EQ(surfaceOf(*window)->geometry(), QRect(QPoint(11, 0), QPoint(111, 20)));
}

}  // namespace
}  // namespace desktop::videowall
