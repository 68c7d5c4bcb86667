/*
 * Lays out the three native window buttons by reading their current frames and writing new
 * positions back through titleBar_. The setters for margin, height and hidden buttons store their
 * value and end in redraw(), which applies the whole stored state again. defaultMargin_, measured
 * once in the constructor, is the fallback for margins and part of the test for a custom height.
 * Without a native container nothing is moved, but the stored values stay for a later redraw().
 */
#include "window_buttons_proxy.h"

namespace Lumora {

WindowButtonsProxy::WindowButtonsProxy(std::unique_ptr<NativeTitleBar> titleBar)
    : titleBar_(std::move(titleBar)) {
  // Measured while no height is set, so from the native layout.
  defaultMargin_ = getCurrentMargin();
  margin_ = defaultMargin_;
}

NativeTitleBar::Button WindowButtonsProxy::leftButton() const {
  return titleBar_->isRightToLeft() ? Button::kZoom : Button::kClose;
}

NativeTitleBar::Button WindowButtonsProxy::rightButton() const {
  return titleBar_->isRightToLeft() ? Button::kClose : Button::kZoom;
}

void WindowButtonsProxy::setVisible(bool visible) {
  if (titleBar_->hasContainer()) {
    titleBar_->setContainerHidden(!visible);
  }
}

// Without a value, the previous margin_ goes through the same tests. Its y is then normally the
// native one and not 0, so the last branch restores the default: with a default of (7, 6), a
// margin of (20, 0) gives (20, 6), and an empty call after it gives (7, 6).
void WindowButtonsProxy::setMargin(std::optional<QPointF> margin) {
  if (margin) {
    margin_ = *margin;
  }
  if (margin_.x() == 0) {
    margin_.setX(defaultMargin_.x());
  }
  // The vertical margin is always the native one; a chosen horizontal offset counts only when it
  // comes with a y of 0 (NaN included in "any other y").
  if (margin_.y() == 0) {
    margin_.setY(defaultMargin_.y());
  } else {
    margin_ = defaultMargin_;
  }
  redraw();
}

void WindowButtonsProxy::setHeight(float height) {
  height_ = height;
  redraw();
}

void WindowButtonsProxy::setMaximizeButtonVisibility(bool hidden) {
  isMaximizeButtonHidden_ = hidden;
  redraw();
}

void WindowButtonsProxy::setMinimizeButtonVisibility(bool hidden) {
  isMinimizeButtonHidden_ = hidden;
  redraw();
}

void WindowButtonsProxy::setCloseButtonVisibility(bool hidden) {
  isCloseButtonHidden_ = hidden;
  redraw();
}

// The height must exceed the native strip; equality is not enough. With a default y of 7 and
// buttons 14 high the limit is 28, so 28 is refused and 40 is taken.
bool WindowButtonsProxy::useCustomHeight() const {
  const auto buttonHeight = static_cast<float>(titleBar_->buttonFrame(leftButton()).height());
  return static_cast<double>(height_) > 2 * defaultMargin_.y() + static_cast<double>(buttonHeight);
}

QPointF WindowButtonsProxy::getCurrentMargin() const {
  if (!titleBar_->hasContainer()) {
    return {0, 0};
  }
  const QRectF left = titleBar_->buttonFrame(leftButton());
  const double h = left.height();
  const double y = height_ == 0 ? (titleBar_->containerFrame().height() - h) / 2
                                : (static_cast<double>(height_) - h) / 2;
  double x = left.x();
  if (titleBar_->isRightToLeft()) {
    const QRectF right = titleBar_->buttonFrame(rightButton());
    // Gap between the right button's far edge and the window's: 800 - (779 + 14) = 7.
    x = titleBar_->windowSize().width() - (right.x() + right.width());
  }
  return {x, y};
}

void WindowButtonsProxy::redraw() {
  if (!titleBar_->hasContainer()) {
    return;
  }
  const QRectF left = titleBar_->buttonFrame(leftButton());
  const QRectF middle = titleBar_->buttonFrame(middleButton());
  const auto bw = static_cast<float>(left.width());
  const auto bh = static_cast<float>(left.height());
  // Measured before any button moves. The new layout keeps this gap, so a repeated call finds the
  // same one.
  const auto spacing = static_cast<float>(middle.x() - (left.x() + left.width()));

  float start = static_cast<float>(margin_.x());
  if (titleBar_->isRightToLeft()) {
    // The right button ends margin x before the window's right edge.
    start = static_cast<float>(titleBar_->windowSize().width() - 3 * bw - 2 * spacing - margin_.x());
  }

  QRectF container = titleBar_->containerFrame();
  const double containerHeight = useCustomHeight() ? static_cast<double>(height_)
                                                   : 2 * margin_.y() + static_cast<double>(bh);
  container.setHeight(containerHeight);
  // Origin at the bottom left: this keeps the container at the window's top edge.
  container.moveTop(titleBar_->windowSize().height() - containerHeight);
  // Must precede the button origins: at height 0 getCurrentMargin() takes y from the container's
  // new height, as in (28 - 14) / 2 = 7.
  titleBar_->setContainerFrame(container);

  const float step = bw + spacing;
  titleBar_->setButtonOrigin(leftButton(), {start, getCurrentMargin().y()});
  titleBar_->setButtonOrigin(middleButton(), {start + step, getCurrentMargin().y()});
  titleBar_->setButtonOrigin(rightButton(), {start + 2 * step, getCurrentMargin().y()});

  // A hidden button keeps its place: the others do not close up.
  titleBar_->setButtonHidden(Button::kClose, isCloseButtonHidden_);
  titleBar_->setButtonHidden(Button::kZoom, isMaximizeButtonHidden_);
  titleBar_->setButtonHidden(Button::kMinimize, isMinimizeButtonHidden_);
}

// Spans from the left button to the right one, whichever of the three are hidden.
QRectF WindowButtonsProxy::getButtonsBounds() const {
  const QRectF left = titleBar_->buttonFrame(leftButton());
  const QRectF right = titleBar_->buttonFrame(rightButton());
  return {left.topLeft(), QSizeF(right.x() + right.width() - left.x(), left.height())};
}

}  // namespace Lumora
