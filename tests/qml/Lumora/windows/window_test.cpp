/*
 * Exercises Lumora::Window through its C++ setters, through the meta-object that QML bindings rely
 * on, and through events sent to real windows on the running platform. Two tables drive
 * parameterised tests, one row per property and one row per old window state. Where the platform
 * reports a change through the event loop, a test waits for exposure or polls a condition before
 * it checks. MoveRecorder and KeyItem log what reaches them, so that the order and timing of
 * events can be asserted. The last test creates the type from QML source to check its
 * registration.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindowStateChangeEvent>

#include <memory>
#include <ostream>
#include <vector>

#include "Lumora/Windows/window.h"

namespace {

using Lumora::Window;

// Counts the mouse moves that reach one object, with their positions.
class MoveRecorder : public QObject {
 public:
  // Returning false lets the event go on to its target, so recording changes nothing in the
  // delivery. The watched object is stored with the move because the filter may sit on one window
  // or on the whole application.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      auto* move = static_cast<QMouseEvent*>(event);
      // The values are copied because the event object is gone once delivery ends. position() is
      // relative to the object that receives the event.
      moves.push_back({watched, move->position(), move->buttons(), move->modifiers()});
    }
    return false;
  }

  // target serves for identity checks; it does not keep the object alive.
  struct Move {
    QObject* target;
    QPointF position;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
  };
  std::vector<Move> moves;
};

// An item with the keyboard focus that notes when it sees a key, after the key-events object.
class KeyItem : public QQuickItem {
 public:
  // The vector is borrowed, so it must outlive the item.
  explicit KeyItem(std::vector<QString>* order) : order_(order) {}

 protected:
  // Accepting the key ends its delivery here, so it does not climb to the parent item.
  void keyPressEvent(QKeyEvent* event) override {
    order_->push_back(QStringLiteral("item"));
    event->accept();
  }

 private:
  std::vector<QString>* order_;
};

// The window is never shown, so these values come from construction alone, before any platform
// event could change them.
TEST(Window, NewWindowDefaults) {
  const Window window;
  EXPECT_EQ(window.titleBarHeight(), 32.0);
  // A default QSizeF holds -1 by -1 and counts as invalid, which keeps "not set" apart from a real
  // margin of zero.
  EXPECT_EQ(window.trafficLightsMargin(), QSizeF(-1, -1));
  EXPECT_FALSE(window.isMinimizeButtonHidden());
  EXPECT_FALSE(window.isMaximizeButtonHidden());
  EXPECT_FALSE(window.isCloseButtonHidden());
  EXPECT_FALSE(window.isEnteringFullScreen());
  EXPECT_FALSE(window.isExitingFullScreen());
  EXPECT_FALSE(window.isResizing());
  EXPECT_FALSE(window.isDialogOpened());
  EXPECT_FALSE(window.hasFocus());
  ASSERT_NE(window.keyEvents(), nullptr);
  // As a child of the window, the key-events object is deleted together with it.
  EXPECT_EQ(window.keyEvents()->parent(), &window);
  // This platform draws no title-bar buttons inside the content: nothing to place.
  EXPECT_EQ(window.getButtonsProxy(), nullptr);
  EXPECT_FALSE(Window::shouldMaximizeOnDoubleClick());
  EXPECT_FALSE(Window::shouldMinimizeOnDoubleClick());
}

// One row for the property test. The value must differ from what a new window holds, or the
// expected single signal never comes: titleBarHeight starts at 32, so its row writes 40. The
// signal is the bare name, without parentheses.
struct MemberCase {
  const char* property;
  const char* signal;
  QVariant value;
};

// GoogleTest finds this overload by argument type and prints the property name for a failing row
// instead of raw bytes.
void PrintTo(const MemberCase& member, std::ostream* out) { *out << member.property; }

class WindowMembers : public ::testing::TestWithParam<MemberCase> {};

// Writes three times and follows the count: the initial value gives 0, the new value gives 1, and
// the new value again leaves it at 1.
TEST_P(WindowMembers, WriteEmitsOnlyWhenTheValueChanges) {
  Window window;
  const MemberCase& member = GetParam();
  // The leading "2" is what Qt's SIGNAL() macro puts before a signature. It is built by hand since
  // the name comes from the table, for example "2titleBarHeightChanged()".
  const QByteArray signature = QByteArray("2") + member.signal + "()";
  QSignalSpy spy(&window, signature.constData());
  // A misspelt signal gives an invalid spy that stays at zero, and the "same value" check would
  // then pass for the wrong reason.
  ASSERT_TRUE(spy.isValid());
  const QVariant initial = window.property(member.property);
  // setProperty returns false for a name that is not a declared property, so this also catches a
  // wrong name in the table.
  ASSERT_TRUE(window.setProperty(member.property, initial));
  EXPECT_EQ(spy.count(), 0) << "same value";
  ASSERT_TRUE(window.setProperty(member.property, member.value));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(window.property(member.property), member.value);
  ASSERT_TRUE(window.setProperty(member.property, member.value));
  EXPECT_EQ(spy.count(), 1) << "written again";
  // The notify signal is the one the meta-object names, so QML bindings follow the property.
  const QMetaProperty property =
      window.metaObject()->property(window.metaObject()->indexOfProperty(member.property));
  EXPECT_EQ(QByteArray(property.notifySignal().name()), QByteArray(member.signal));
  EXPECT_TRUE(property.isWritable());
}

// Signal names follow no single pattern, so each row spells its own out: isResizing notifies with
// resizingChanged, while isDialogOpened keeps its prefix in isDialogOpenedChanged.
const MemberCase kMembers[] = {
    {"titleBarHeight", "titleBarHeightChanged", 40.0},
    {"previousVisibility", "previousVisibilityChanged", QVariant::fromValue(QWindow::FullScreen)},
    {"isMinimizeButtonHidden", "isMinimizeButtonHiddenChanged", true},
    {"isMaximizeButtonHidden", "isMaximizeButtonHiddenChanged", true},
    {"isCloseButtonHidden", "isCloseButtonHiddenChanged", true},
    {"isEnteringFullScreen", "enteringFullScreenChanged", true},
    {"isExitingFullScreen", "exitingFullScreenChanged", true},
    {"trafficLightsMargin", "trafficLightsMarginChanged", QSizeF(16, 0)},
    {"isResizing", "resizingChanged", true},
    {"isDialogOpened", "isDialogOpenedChanged", true},
    {"hasFocus", "hasFocusChanged", true},
};

// The lambda's result becomes part of the test name, which may hold only letters, digits and
// underscores and must be unique within the suite. The property names meet both rules.
INSTANTIATE_TEST_SUITE_P(Properties, WindowMembers, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.property); });

TEST(Window, TrafficLightsMarginIsComparedFuzzily) {
  Window window;
  window.setTrafficLightsMargin(QSizeF(16, 0));
  QSignalSpy spy(&window, &Window::trafficLightsMarginChanged);
  // This is about 1.6e-13 more than 16, which a double can still tell from 16. The relative
  // difference of 1e-14 lies below the 1e-12 that qFuzzyCompare allows for doubles, so no signal
  // is due.
  window.setTrafficLightsMargin(QSizeF(16 * (1 + 1e-14), 0));
  EXPECT_EQ(spy.count(), 0);
  window.setTrafficLightsMargin(QSizeF(16.5, 0));
  EXPECT_EQ(spy.count(), 1);
}

TEST(Window, TitleBarHeightIsStoredInSinglePrecision) {
  Window window;
  window.setTitleBarHeight(32.1);
  // 32.1 has no exact binary form; as a float it is about 32.0999985, so a comparison with the
  // double 32.1 would fail. Heights such as 32 and 40 are exact in both types and show no
  // difference.
  EXPECT_EQ(window.titleBarHeight(), static_cast<double>(32.1F));
}

TEST(Window, KeyEventsAndScreenProperties) {
  Window window;
  const QMetaObject* meta = window.metaObject();
  const QMetaProperty keyEvents = meta->property(meta->indexOfProperty("keyEvents"));
  // A constant property needs no notify signal: QML may read it once, so the object must stay the
  // same for the window's whole life.
  EXPECT_TRUE(keyEvents.isConstant());
  EXPECT_FALSE(keyEvents.isWritable());
  const QMetaProperty screen = meta->property(meta->indexOfProperty("screen"));
  // The notify signal carries the new screen, and bindings on the property are evaluated again
  // when it fires.
  EXPECT_EQ(QByteArray(screen.notifySignal().methodSignature()), "screenChanged(QScreen*)");
  EXPECT_EQ(window.property("screen").value<QScreen*>(), QGuiApplication::primaryScreen());
}

// The numbers matter because QML sees these values as plain ints. keyToValue gives -1 for an
// unknown key, so a renamed value fails here too.
TEST(Window, SystemButtonValues) {
  const QMetaEnum buttons = QMetaEnum::fromType<Window::SystemButton>();
  EXPECT_STREQ(buttons.name(), "SystemButton");
  EXPECT_FALSE(buttons.isScoped());
  EXPECT_EQ(buttons.keyToValue("MinimizeButton"), 0);
  EXPECT_EQ(buttons.keyToValue("MaximizeButton"), 1);
  EXPECT_EQ(buttons.keyToValue("CloseButton"), 2);
  EXPECT_EQ(buttons.keyToValue("UnknownButton"), 3);
}

// Two conditions are kept apart: the focus flag decides whether a press is reported, and the
// window that was pressed does not matter. The flag is set by hand, so neither window has to be
// shown.
TEST(Window, MousePressIsReportedOnlyWithFocusAndFromAnyWindow) {
  Window window;
  QWindow other;
  QSignalSpy spy(&window, &Window::mousePressed);
  // sendEvent delivers before it returns and does not take ownership, so the event can live on the
  // stack and the spy can be read straight after the call.
  const auto press = [](QObject* target) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  };
  press(&window);
  EXPECT_EQ(spy.count(), 0) << "without focus";
  window.setHasFocus(true);
  press(&other);
  EXPECT_EQ(spy.count(), 1) << "a press in another window";
  press(&window);
  EXPECT_EQ(spy.count(), 2);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &release);
  EXPECT_EQ(spy.count(), 2) << "a release is no press";
}

// oldState is the state the window has just left, which is what a QWindowStateChangeEvent carries.
struct StateCase {
  const char* name;
  Qt::WindowStates oldState;
  QWindow::Visibility expected;  // Hidden: unchanged, no signal
};

void PrintTo(const StateCase& state, std::ostream* out) { *out << state.name; }

class WindowStateChanges : public ::testing::TestWithParam<StateCase> {};

TEST_P(WindowStateChanges, PreviousVisibilityFollowsTheOldState) {
  Window window;
  // No row expects AutomaticVisibility, so a value left alone cannot be mistaken for one that was
  // written.
  window.setPreviousVisibility(QWindow::AutomaticVisibility);
  QSignalSpy spy(&window, &Window::previousVisibilityChanged);
  // The window itself never changes state here, so the result can come only from the old state in
  // the event.
  QWindowStateChangeEvent event(GetParam().oldState);
  QCoreApplication::sendEvent(&window, &event);
  if (GetParam().expected == QWindow::Hidden) {
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(window.previousVisibility(), QWindow::AutomaticVisibility);
  } else {
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(window.previousVisibility(), GetParam().expected);
  }
}

// A single known state maps to its visibility. A combination such as maximised with minimised, or
// the active flag alone, matches none of them and leaves the value as it was.
const StateCase kStates[] = {
    {"Normal", Qt::WindowNoState, QWindow::Windowed},
    {"Minimized", Qt::WindowMinimized, QWindow::Minimized},
    {"Maximized", Qt::WindowMaximized, QWindow::Maximized},
    {"FullScreen", Qt::WindowFullScreen, QWindow::FullScreen},
    {"MaximizedAndMinimized", Qt::WindowMaximized | Qt::WindowMinimized, QWindow::Hidden},
    {"ActiveOnly", Qt::WindowActive, QWindow::Hidden},
};

INSTANTIATE_TEST_SUITE_P(OldStates, WindowStateChanges, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// The property setter stays silent on an equal value, but a state change from Windowed to Windowed
// still emits once.
TEST(Window, SameStateAgainStillSignals) {
  Window window;
  window.setPreviousVisibility(QWindow::Windowed);
  QSignalSpy spy(&window, &Window::previousVisibilityChanged);
  QWindowStateChangeEvent event(Qt::WindowNoState);
  QCoreApplication::sendEvent(&window, &event);
  EXPECT_EQ(spy.count(), 1);
}

// Unlike mouse presses, state changes count only for the window they are sent to: other takes
// Maximized while window keeps FullScreen.
TEST(Window, StateChangeOfAnotherWindowIsIgnored) {
  Window window;
  Window other;
  window.setPreviousVisibility(QWindow::FullScreen);
  QSignalSpy spy(&window, &Window::previousVisibilityChanged);
  QWindowStateChangeEvent event(Qt::WindowMaximized);
  QCoreApplication::sendEvent(&other, &event);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(window.previousVisibility(), QWindow::FullScreen);
  EXPECT_EQ(other.previousVisibility(), QWindow::Maximized);
}

// Showing the window replaces FullScreen with Windowed without a signal, so a listener on
// previousVisibilityChanged does not hear of this first value.
TEST(Window, FirstVisibilityChangeSetsPreviousVisibilitySilently) {
  Window window;
  window.setPreviousVisibility(QWindow::FullScreen);
  QSignalSpy spy(&window, &Window::previousVisibilityChanged);
  window.show();
  EXPECT_EQ(window.previousVisibility(), QWindow::Windowed);
  EXPECT_EQ(spy.count(), 0);
}

// After each step previousVisibility holds the state just left: Windowed after maximising,
// Maximized after minimising. Restoring then returns to Maximized, not to Windowed.
TEST(Window, MaximiseMinimiseAndRestore) {
  Window window;
  window.resize(300, 200);
  window.showNormalWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Showing the window has already set the value to Windowed. Without this reset the first wait
  // below would succeed at once, before the platform had maximised anything.
  window.setPreviousVisibility(QWindow::AutomaticVisibility);
  // The platform reports each state change later, through the event loop.
  window.showMaximizedWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.previousVisibility() == QWindow::Windowed; }));
  EXPECT_EQ(window.visibility(), QWindow::Maximized);
  window.showMinimizedWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.previousVisibility() == QWindow::Maximized; }));
  EXPECT_EQ(window.visibility(), QWindow::Minimized);
  window.showRestoredWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.visibility() == QWindow::Maximized; }));
  // Not minimised: nothing happens.
  window.showRestoredWindow();
  EXPECT_EQ(window.visibility(), QWindow::Maximized);
}

TEST(Window, ShowRestoredWindowLeavesAWindowThatIsNotMinimisedAlone) {
  Window window;
  window.show();
  // FullScreen is a value that a restore could wrongly act on; the window must stay Windowed all
  // the same.
  window.setPreviousVisibility(QWindow::FullScreen);
  window.showRestoredWindow();
  EXPECT_EQ(window.visibility(), QWindow::Windowed);
}

TEST(Window, ShowNormalWindowCentresOnTheAvailableArea) {
  Window window;
  window.resize(301, 201);
  window.showNormalWindow();
  const QRect available = window.screen()->availableGeometry();
  const QPoint center = available.center();
  // Half of 301 by 201, rounded down, is 150 by 100. On an available area of 1920 by 1080 at the
  // origin the centre is (959, 539), so the frame goes to (809, 439). Odd sizes give the window an
  // exact middle pixel.
  EXPECT_EQ(window.framePosition(), center - QPoint(150, 100));
  EXPECT_EQ(window.visibility(), QWindow::Windowed);
}

TEST(Window, CentreOnNoScreenDoesNothing) {
  Window window;
  window.setFramePosition(QPoint(7, 9));
  window.centerWindow(nullptr);
  EXPECT_EQ(window.framePosition(), QPoint(7, 9));
}

TEST(Window, SetWindowScreenPlacesTheFrameAtTheTopLeft) {
  Window window;
  // Starting away from the corner makes the move visible. The available area leaves out space
  // reserved by panels, so its top left need not be (0, 0).
  window.setFramePosition(QPoint(70, 90));
  QScreen* screen = QGuiApplication::primaryScreen();
  window.setWindowScreen(screen);
  EXPECT_EQ(window.getWindowScreen(), screen);
  EXPECT_EQ(window.framePosition(), screen->availableGeometry().topLeft());
}

// If the platform keeps the requested geometry, the pointer at (150, 130) is (50, 30) inside the
// window, so the moves land at (55, 30) and then (50, 30). The last one matches the real pointer
// again.
TEST(Window, UpdateCursorSendsTwoMovesAfter200Ms) {
  Window window;
  window.setGeometry(100, 100, 300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCursor::setPos(window.screen(), QPoint(150, 130));
  // The platform's own move for the new pointer position comes first.
  QTest::qWait(50);
  MoveRecorder recorder;
  window.installEventFilter(&recorder);
  window.updateCursor();
  QTest::qWait(100);
  EXPECT_TRUE(recorder.moves.empty()) << "not before 200 ms";
  // Waits for at least two moves, then the next check demands exactly two; the indexing below
  // relies on it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.moves.size() >= 2; }, 1000));
  ASSERT_EQ(recorder.moves.size(), 2U);
  // Worked out from the real pointer and window positions, since the platform may not have
  // honoured the requested ones exactly.
  const QPointF at = window.mapFromGlobal(QPointF(QCursor::pos(window.screen())));
  EXPECT_EQ(recorder.moves[0].position, at + QPointF(5, 0));
  EXPECT_EQ(recorder.moves[1].position, at);
  for (const auto& move : recorder.moves) {
    EXPECT_EQ(move.target, &window);
    EXPECT_EQ(move.buttons, Qt::NoButton);
    EXPECT_EQ(move.modifiers, Qt::NoModifier);
  }
}

TEST(Window, UpdateCursorOnADestroyedWindowSendsNothing) {
  MoveRecorder recorder;
  // The window will be gone, so the filter sits on the application, where a move sent to any
  // object of this thread would show up.
  qApp->installEventFilter(&recorder);
  auto window = std::make_unique<Window>();
  window->updateCursor();
  window.reset();
  // Longer than the 200 ms delay, so a move still pending would have arrived by now.
  QTest::qWait(300);
  qApp->removeEventFilter(&recorder);
  EXPECT_TRUE(recorder.moves.empty());
}

TEST(Window, KeyEventsSeeTheKeyBeforeTheFocusedItem) {
  Window window;
  std::vector<QString> order;
  // Locals are destroyed in reverse order, so the item goes before the vector it writes to and
  // before the window. setParentItem sets only the visual parent and hands over no ownership.
  KeyItem item(&order);
  item.setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The window passes keys on to its active focus item, so the item must have the focus before the
  // key is sent.
  item.forceActiveFocus();
  QObject::connect(window.keyEvents(), &WindowKeyEvents::periodKeyPressed,
                   [&] { order.push_back(QStringLiteral("signal")); });
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, 60, 0, 0, QStringLiteral("."));
  QCoreApplication::sendEvent(&window, &press);
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("signal"), QStringLiteral("item")}));
}

// A release with no press before it is enough, and no item needs the focus.
TEST(Window, ReleaseReachesKeyEvents) {
  Window window;
  window.show();
  QSignalSpy spy(window.keyEvents(), &WindowKeyEvents::hKeyReleased);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier, 43, 0, 0, QStringLiteral("h"));
  QCoreApplication::sendEvent(&window, &release);
  EXPECT_EQ(spy.count(), 1);
}

TEST(Window, RegisteredAsTheWindowTypeOfItsModule) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nimport Lumora.Windows as LumoraWindows\n"
      "LumoraWindows.Window { property int close: LumoraWindows.Window.CloseButton\n"
      "  property int minimize: LumoraWindows.Window.MinimizeButton\n"
      "  property bool hidden: isCloseButtonHidden\n  width: 10; height: 10 }\n",
      QUrl(QStringLiteral("qrc:/test/window.qml")));
  // create() hands the object to the caller. Declared last, it is destroyed before the component
  // and the engine it came from.
  std::unique_ptr<QObject> object(component.create());
  ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  auto* window = qobject_cast<Window*>(object.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(object->property("close").toInt(), 2);
  EXPECT_EQ(object->property("minimize").toInt(), 0);
  window->setIsCloseButtonHidden(true);
  // hidden is a QML binding, so reading true here shows that the C++ setter's signal reached QML.
  EXPECT_TRUE(object->property("hidden").toBool());
  EXPECT_EQ(window->width(), 10);
}

}  // namespace
