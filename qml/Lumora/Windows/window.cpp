#include "window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "window_buttons_proxy.h"

namespace Lumora {

namespace {

// The native title bar of this window, or none where the platform draws its buttons in a frame of
// its own. This platform's window manager owns its decorations: there are no native buttons inside
// the content to place, so the window runs without a buttons proxy and every call to it is skipped.
std::unique_ptr<NativeTitleBar> nativeTitleBar(QWindow* /*window*/) { return nullptr; }

}  // namespace

Window::Window(QWindow* parent) : QQuickWindow(parent), keyEvents_(new WindowKeyEvents(this)) {
  if (auto titleBar = nativeTitleBar(this)) {
    buttonsProxy_ = std::make_unique<WindowButtonsProxy>(std::move(titleBar));
  }
  connect(qApp, &QGuiApplication::screenAdded, this, [this] {
    if (buttonsProxy_) buttonsProxy_->redraw();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
    if (buttonsProxy_) buttonsProxy_->redraw();
  });

  // The first visibility change tells what the window is; later ones come from window-state events.
  connect(
      this, &QWindow::visibilityChanged, this,
      [this](QWindow::Visibility visibility) { previousVisibility_ = visibility; },
      Qt::SingleShotConnection);

  connectButtonsProxy();
  // The native full-screen, live-resize and Dock notifications have no counterpart here: the
  // entering, exiting and resizing flags stay false, and the status bar follows the window's
  // visibility alone.
  qApp->installEventFilter(this);
}

Window::~Window() = default;

void Window::connectButtonsProxy() {
  if (!buttonsProxy_) {
    return;
  }
  WindowButtonsProxy* proxy = buttonsProxy_.get();
  connect(this, &Window::trafficLightsMarginChanged, this, [this, proxy] {
    proxy->setMargin(QPointF(trafficLightsMargin_.width(), trafficLightsMargin_.height()));
  });
  connect(this, &Window::titleBarHeightChanged, this,
          [this, proxy] { proxy->setHeight(titleBarHeight_); });
  connect(this, &QWindow::windowTitleChanged, this, [proxy] { proxy->redraw(); });
  connect(this, &Window::isCloseButtonHiddenChanged, this,
          [this, proxy] { proxy->setCloseButtonVisibility(isCloseButtonHidden_); });
  connect(this, &Window::isMinimizeButtonHiddenChanged, this,
          [this, proxy] { proxy->setMinimizeButtonVisibility(isMinimizeButtonHidden_); });
  connect(this, &Window::isMaximizeButtonHiddenChanged, this,
          [this, proxy] { proxy->setMaximizeButtonVisibility(isMaximizeButtonHidden_); });
  proxy->setMargin(QPointF(trafficLightsMargin_.width(), trafficLightsMargin_.height()));
  proxy->setHeight(titleBarHeight_);
}

#ifdef LUMORA_PLUGIN_WINDOW
void Window::showMaximizedWindow() {
  showMaximized();
  raise();
}
#else
void Window::showMaximizedWindow() {
  // Centring first gives the maximised window a centred normal geometry to return to.
  centerWindow(getWindowScreen());
  showMaximized();
  raise();
}
#endif

void Window::showMinimizedWindow() { showMinimized(); }

#ifdef LUMORA_PLUGIN_WINDOW
void Window::showNormalWindow() {
  setWindowScreen(screen());
  showNormal();
  raise();
}
#else
void Window::showNormalWindow() {
  centerWindow(getWindowScreen());
  showNormal();
  raise();
}
#endif

void Window::showRestoredWindow() {
  if (visibility() == QWindow::Minimized) {
    setVisibility(previousVisibility_);
  }
}

void Window::updateCursor() {
  QTimer::singleShot(200, this, [this] {
    const QPointF position = mapFromGlobal(QCursor::pos(screen()));
    // Two moves, off and back, so that Qt Quick sees a real change and evaluates hover again.
    for (const QPointF& point : {position + QPointF(5, 0), position}) {
      QMouseEvent move(QEvent::MouseMove, point, mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier, QPointingDevice::primaryPointingDevice());
      QCoreApplication::sendEvent(this, &move);
    }
  });
}

bool Window::shouldMaximizeOnDoubleClick() { return false; }

bool Window::shouldMinimizeOnDoubleClick() { return false; }

void Window::centerWindow(const QScreen* screen) {
  if (screen == nullptr) {
    return;
  }
  // The middle of the last column and row counted in: (left + right) / 2 in 64 bits, truncated.
  const QPoint center = screen->availableGeometry().center();
  setFramePosition(center - QPoint(width() / 2, height() / 2));
}

#ifdef LUMORA_PLUGIN_WINDOW
QScreen* Window::getWindowScreen() const { return rememberedScreen_; }

void Window::setWindowScreen(QScreen* screen) {
  centerWindow(screen);
  if (screen != rememberedScreen_) {
    rememberedScreen_ = screen;
    Q_EMIT screenChanged();
  }
}

void Window::onUpdateScreens(QList<QScreen*> availableScreens) {
  if (rememberedScreen_ != nullptr && availableScreens.contains(rememberedScreen_.data())) {
    setPosition(geometry().topLeft());
    return;
  }
  rememberedScreen_ = nullptr;
}
#else
QScreen* Window::getWindowScreen() const { return screen(); }

void Window::setWindowScreen(QScreen* screen) {
  setScreen(screen);
  if (QScreen* current = this->screen()) {
    setFramePosition(current->availableGeometry().topLeft());
  }
}
#endif

namespace {

template <typename T, typename Signal>
void write(Window* window, T& member, const T& value, Signal signal) {
  if (member == value) {
    return;
  }
  member = value;
  Q_EMIT(window->*signal)();
}

}  // namespace

void Window::setTitleBarHeight(double height) {
  if (static_cast<double>(titleBarHeight_) == height) {
    return;
  }
  titleBarHeight_ = static_cast<float>(height);
  Q_EMIT titleBarHeightChanged();
}

void Window::setPreviousVisibility(QWindow::Visibility visibility) {
  write(this, previousVisibility_, visibility, &Window::previousVisibilityChanged);
}

void Window::setIsMinimizeButtonHidden(bool hidden) {
  write(this, isMinimizeButtonHidden_, hidden, &Window::isMinimizeButtonHiddenChanged);
}

void Window::setIsMaximizeButtonHidden(bool hidden) {
  write(this, isMaximizeButtonHidden_, hidden, &Window::isMaximizeButtonHiddenChanged);
}

void Window::setIsCloseButtonHidden(bool hidden) {
  write(this, isCloseButtonHidden_, hidden, &Window::isCloseButtonHiddenChanged);
}

void Window::setIsEnteringFullScreen(bool value) {
  write(this, isEnteringFullScreen_, value, &Window::enteringFullScreenChanged);
}

void Window::setIsExitingFullScreen(bool value) {
  write(this, isExitingFullScreen_, value, &Window::exitingFullScreenChanged);
}

void Window::setTrafficLightsMargin(const QSizeF& margin) {
  // QSizeF's own comparison is the fuzzy one, and unlike qFuzzyCompare it copes with zero.
  if (trafficLightsMargin_ == margin) {
    return;
  }
  trafficLightsMargin_ = margin;
  Q_EMIT trafficLightsMarginChanged();
}

void Window::setIsResizing(bool value) {
  write(this, isResizing_, value, &Window::resizingChanged);
}

void Window::setIsDialogOpened(bool value) {
  write(this, isDialogOpened_, value, &Window::isDialogOpenedChanged);
}

void Window::setHasFocus(bool value) { write(this, hasFocus_, value, &Window::hasFocusChanged); }

bool Window::eventFilter(QObject* watched, QEvent* event) {
  if (hasFocus_ && event->type() == QEvent::MouseButtonPress) {
    // Any press in the application, in any window or item: the search input drops its focus.
    Q_EMIT mousePressed();
  } else if (event->type() == QEvent::WindowStateChange && watched == this) {
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (old == Qt::WindowNoState) {
      previousVisibility_ = QWindow::Windowed;
    } else if (old == Qt::WindowMinimized) {
      previousVisibility_ = QWindow::Minimized;
    } else if (old == Qt::WindowMaximized) {
      previousVisibility_ = QWindow::Maximized;
    } else if (old == Qt::WindowFullScreen) {
      previousVisibility_ = QWindow::FullScreen;
    } else {
      return QQuickWindow::eventFilter(watched, event);
    }
    Q_EMIT previousVisibilityChanged();
  }
  return QQuickWindow::eventFilter(watched, event);
}

void Window::keyPressEvent(QKeyEvent* event) {
  keyEvents_->keyPressHandle(event);
  QQuickWindow::keyPressEvent(event);
}

void Window::keyReleaseEvent(QKeyEvent* event) {
  keyEvents_->keyReleaseHandle(event);
  QQuickWindow::keyReleaseEvent(event);
}

}  // namespace Lumora
