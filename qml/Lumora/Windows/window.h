#pragma once

#include <QList>
#include <QPointer>
#include <QQuickWindow>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "window_key_events.h"

class QScreen;

namespace Lumora {

class WindowButtonsProxy;

// The top-level window of the design system. Its content reaches under the platform's title bar,
// where the design system draws its own title strip; it follows full-screen and live-resize
// transitions, remembers the visibility a minimised window returns to, centres itself when shown,
// hands key events to its key-events object and reports mouse presses while it has focus.
//
// Built with LUMORA_PLUGIN_WINDOW (the desktop application's QML plug-in), the window remembers the
// screen it was given instead of handing it to Qt, centres itself there, notifies the change with an
// argument-less screenChanged() and forgets the screen when the host reports it gone.
class Window : public QQuickWindow {
  Q_OBJECT
  QML_NAMED_ELEMENT(Window)

  Q_PROPERTY(double titleBarHeight READ titleBarHeight WRITE setTitleBarHeight NOTIFY
                 titleBarHeightChanged)
  Q_PROPERTY(QScreen* screen READ getWindowScreen WRITE setWindowScreen NOTIFY screenChanged)
  Q_PROPERTY(QWindow::Visibility previousVisibility READ previousVisibility WRITE
                 setPreviousVisibility NOTIFY previousVisibilityChanged)
  Q_PROPERTY(bool isMinimizeButtonHidden READ isMinimizeButtonHidden WRITE
                 setIsMinimizeButtonHidden NOTIFY isMinimizeButtonHiddenChanged)
  Q_PROPERTY(bool isMaximizeButtonHidden READ isMaximizeButtonHidden WRITE
                 setIsMaximizeButtonHidden NOTIFY isMaximizeButtonHiddenChanged)
  Q_PROPERTY(bool isCloseButtonHidden READ isCloseButtonHidden WRITE setIsCloseButtonHidden NOTIFY
                 isCloseButtonHiddenChanged)
  Q_PROPERTY(WindowKeyEvents* keyEvents READ keyEvents CONSTANT)
  Q_PROPERTY(bool isEnteringFullScreen READ isEnteringFullScreen WRITE setIsEnteringFullScreen
                 NOTIFY enteringFullScreenChanged)
  Q_PROPERTY(bool isExitingFullScreen READ isExitingFullScreen WRITE setIsExitingFullScreen NOTIFY
                 exitingFullScreenChanged)
  Q_PROPERTY(QSizeF trafficLightsMargin READ trafficLightsMargin WRITE setTrafficLightsMargin NOTIFY
                 trafficLightsMarginChanged)
  Q_PROPERTY(bool isResizing READ isResizing WRITE setIsResizing NOTIFY resizingChanged)
  Q_PROPERTY(bool isDialogOpened READ isDialogOpened WRITE setIsDialogOpened NOTIFY
                 isDialogOpenedChanged)
  Q_PROPERTY(bool hasFocus READ hasFocus WRITE setHasFocus NOTIFY hasFocusChanged)

 public:
  // The buttons a platform that draws its own title-bar buttons registers with its window.
  enum SystemButton { MinimizeButton = 0, MaximizeButton = 1, CloseButton = 2, UnknownButton = 3 };
  Q_ENUM(SystemButton)

  explicit Window(QWindow* parent = nullptr);
  ~Window() override;

  Q_INVOKABLE void showMaximizedWindow();
  Q_INVOKABLE void showMinimizedWindow();
  Q_INVOKABLE void showNormalWindow();
  Q_INVOKABLE void showRestoredWindow();
  // 200 ms later, refreshes hover and cursor shape under the pointer without the user moving it.
  Q_INVOKABLE void updateCursor();
  // The user's preference for double-clicking a title bar. This platform has no such preference:
  // both are false, so a double-click on the title strip does nothing.
  Q_INVOKABLE static bool shouldMaximizeOnDoubleClick();
  Q_INVOKABLE static bool shouldMinimizeOnDoubleClick();

  void centerWindow(const QScreen* screen);
  QScreen* getWindowScreen() const;
  void setWindowScreen(QScreen* screen);
  // Null on platforms without native title-bar buttons to place.
  WindowButtonsProxy* getButtonsProxy() const { return buttonsProxy_.get(); }

  double titleBarHeight() const { return static_cast<double>(titleBarHeight_); }
  void setTitleBarHeight(double height);
  QWindow::Visibility previousVisibility() const { return previousVisibility_; }
  void setPreviousVisibility(QWindow::Visibility visibility);
  bool isMinimizeButtonHidden() const { return isMinimizeButtonHidden_; }
  void setIsMinimizeButtonHidden(bool hidden);
  bool isMaximizeButtonHidden() const { return isMaximizeButtonHidden_; }
  void setIsMaximizeButtonHidden(bool hidden);
  bool isCloseButtonHidden() const { return isCloseButtonHidden_; }
  void setIsCloseButtonHidden(bool hidden);
  WindowKeyEvents* keyEvents() const { return keyEvents_; }
  bool isEnteringFullScreen() const { return isEnteringFullScreen_; }
  void setIsEnteringFullScreen(bool value);
  bool isExitingFullScreen() const { return isExitingFullScreen_; }
  void setIsExitingFullScreen(bool value);
  QSizeF trafficLightsMargin() const { return trafficLightsMargin_; }
  void setTrafficLightsMargin(const QSizeF& margin);
  bool isResizing() const { return isResizing_; }
  void setIsResizing(bool value);
  bool isDialogOpened() const { return isDialogOpened_; }
  void setIsDialogOpened(bool value);
  bool hasFocus() const { return hasFocus_; }
  void setHasFocus(bool value);

  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  void enteringFullScreenChanged();
  void exitingFullScreenChanged();
  void trafficLightsMarginChanged();
  void titleBarHeightChanged();
  void resizingChanged();
#ifdef LUMORA_PLUGIN_WINDOW
  void screenChanged();
#endif
  void isDialogOpenedChanged();
  void hasFocusChanged();
  void mousePressed();
  void isMaximizeButtonHiddenChanged();
  void isMinimizeButtonHiddenChanged();
  void isCloseButtonHiddenChanged();
  void previousVisibilityChanged();

#ifdef LUMORA_PLUGIN_WINDOW
 public Q_SLOTS:
  // The host's list of screens: a remembered screen that is still there keeps the window in
  // place, one that has gone is forgotten.
  void onUpdateScreens(QList<QScreen*> availableScreens);
#endif

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void connectButtonsProxy();

  WindowKeyEvents* keyEvents_;
  bool isMaximizeButtonHidden_ = false;
  bool isMinimizeButtonHidden_ = false;
  bool isCloseButtonHidden_ = false;
  bool isEnteringFullScreen_ = false;
  bool isExitingFullScreen_ = false;
  bool isResizing_ = false;
  bool isDialogOpened_ = false;
  bool hasFocus_ = false;
  QSizeF trafficLightsMargin_{-1, -1};
  float titleBarHeight_ = 32;
  // Set again at the first visibility change; Windowed until then, so that restoring a window that
  // was never shown makes it a normal one.
  QWindow::Visibility previousVisibility_ = QWindow::Windowed;
  std::unique_ptr<WindowButtonsProxy> buttonsProxy_;
#ifdef LUMORA_PLUGIN_WINDOW
  QPointer<QScreen> rememberedScreen_;
#endif
};

}  // namespace Lumora
