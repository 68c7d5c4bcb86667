#pragma once

#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

#include "native_title_bar.h"

namespace Lumora {

// Keeps the system's own window buttons inside the design system's title strip: places them at an
// offset from the window's leading edge, centres them in a strip of a chosen height, resizes the
// native title-bar container to that strip and hides single buttons. Every layout is computed again
// from the native frames of the moment, so redraw() may run at any time.
class WindowButtonsProxy {
 public:
  // Measures the native margin once, as the default one.
  explicit WindowButtonsProxy(std::unique_ptr<NativeTitleBar> titleBar);

  // Hides or shows the container with all three buttons; no layout.
  void setVisible(bool visible);
  // x = offset from the leading edge, taken only with a y of exactly 0; x 0 means the native
  // offset; any other y brings the whole native margin back.
  void setMargin(std::optional<QPointF> margin);
  void setHeight(float height);
  // Each argument means hidden: true hides the button.
  void setMaximizeButtonVisibility(bool hidden);
  void setMinimizeButtonVisibility(bool hidden);
  void setCloseButtonVisibility(bool hidden);

  bool useCustomHeight() const;
  void redraw();
  QRectF getButtonsBounds() const;
  QPointF getCurrentMargin() const;

 private:
  using Button = NativeTitleBar::Button;

  // The buttons by their place; the layout direction swaps close and zoom.
  Button leftButton() const;
  Button middleButton() const { return Button::kMinimize; }
  Button rightButton() const;

  std::unique_ptr<NativeTitleBar> titleBar_;
  QPointF margin_;
  QPointF defaultMargin_;
  float height_ = 0;
  bool isMaximizeButtonHidden_ = false;
  bool isMinimizeButtonHidden_ = false;
  bool isCloseButtonHidden_ = false;
};

}  // namespace Lumora
