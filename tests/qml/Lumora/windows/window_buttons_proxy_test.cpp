/*
 * Tests how WindowButtonsProxy places, sizes and hides the title-bar buttons, with no real window.
 * The proxy owns a FakeTitleBar, which reads and writes a TitleBarState held by the fixture. A
 * test adjusts that state first if it needs another title bar, then makes the proxy, calls it and
 * checks the frames and flags left in the state.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

#include "Lumora/Windows/window_buttons_proxy.h"

namespace {

using Lumora::NativeTitleBar;
using Lumora::WindowButtonsProxy;
using Button = NativeTitleBar::Button;

// A native title bar 28 high at the top of a 800 x 600 window, buttons 14 x 16 spaced 6 apart from
// x 7: the frames a system title bar of that size has.
struct TitleBarState {
  bool hasContainer = true;
  // The container's y counts from the bottom of the window: 600 - 28 = 572.
  QRectF container{0, 572, 800, 28};
  bool containerHidden = false;
  // Button frames are relative to the container. Each x is 14 + 6 = 20 after the last, and y 6
  // centres 16 in 28.
  std::map<Button, QRectF> buttons{{Button::kClose, QRectF(7, 6, 14, 16)},
                                   {Button::kMinimize, QRectF(27, 6, 14, 16)},
                                   {Button::kZoom, QRectF(47, 6, 14, 16)}};
  // Gets an entry only when the proxy calls setButtonHidden(), so an empty map shows that no such
  // call was made.
  std::map<Button, bool> hidden;
  QSizeF window{800, 600};
  bool rightToLeft = false;
};

class FakeTitleBar : public NativeTitleBar {
 public:
  explicit FakeTitleBar(TitleBarState* state) : state_(state) {}
  bool hasContainer() const override { return state_->hasContainer; }
  QRectF containerFrame() const override {
    return state_->hasContainer ? state_->container : QRectF();
  }
  void setContainerFrame(const QRectF& frame) override { state_->container = frame; }
  void setContainerHidden(bool hidden) override { state_->containerHidden = hidden; }
  QRectF buttonFrame(Button button) const override {
    const auto found = state_->buttons.find(button);
    return found == state_->buttons.end() ? QRectF() : found->second;
  }
  void setButtonOrigin(Button button, const QPointF& origin) override {
    // Without the check, operator[] would add an empty frame for a button the title bar lacks.
    if (state_->buttons.contains(button)) state_->buttons[button].moveTopLeft(origin);
  }
  void setButtonHidden(Button button, bool hidden) override { state_->hidden[button] = hidden; }
  QSizeF windowSize() const override { return state_->window; }
  bool isRightToLeft() const override { return state_->rightToLeft; }

 private:
  TitleBarState* state_;
};

class WindowButtonsProxyTest : public ::testing::Test {
 protected:
  // The window's construction: margin (-1, -1) and height 32, then the design system's margin.
  std::unique_ptr<WindowButtonsProxy> makeProxy() {
    auto proxy = std::make_unique<WindowButtonsProxy>(std::make_unique<FakeTitleBar>(&state_));
    return proxy;
  }
  // Outlives the proxies, which are locals of the test bodies, so the fake's raw pointer stays
  // valid.
  TitleBarState state_;
};

TEST_F(WindowButtonsProxyTest, DefaultMarginIsTheNativeOne) {
  auto proxy = makeProxy();
  EXPECT_EQ(proxy->getCurrentMargin(), QPointF(7, 6));
}

TEST_F(WindowButtonsProxyTest, LeftToRightMarginSixteen) {
  auto proxy = makeProxy();
  // A y of 0 keeps the native vertical position, 6. Only x changes, giving 16, 36 and 56.
  proxy->setMargin(QPointF(16, 0));
  EXPECT_EQ(state_.buttons[Button::kClose].topLeft(), QPointF(16, 6));
  EXPECT_EQ(state_.buttons[Button::kMinimize].topLeft(), QPointF(16 + 14 + 6, 6));
  EXPECT_EQ(state_.buttons[Button::kZoom].topLeft(), QPointF(16 + 2 * (14 + 6), 6));
  EXPECT_EQ(state_.container, QRectF(0, 572, 800, 28));
}

TEST_F(WindowButtonsProxyTest, RightToLeftMarginSixteen) {
  state_.rightToLeft = true;
  // The mirrored layout: the close button is rightmost and ends at 779 + 14 = 793, again 7 from
  // the window's edge.
  state_.buttons = {{Button::kZoom, QRectF(739, 6, 14, 16)},
                    {Button::kMinimize, QRectF(759, 6, 14, 16)},
                    {Button::kClose, QRectF(779, 6, 14, 16)}};
  auto proxy = makeProxy();
  EXPECT_EQ(proxy->getCurrentMargin(), QPointF(7, 6));
  proxy->setMargin(QPointF(16, 0));
  const QRectF close = state_.buttons[Button::kClose];
  // The margin now runs from the right edge, so the close button must end at 784.
  EXPECT_EQ(close.x() + close.width(), 800 - 16);
  EXPECT_LT(state_.buttons[Button::kZoom].x(), state_.buttons[Button::kMinimize].x());
  EXPECT_LT(state_.buttons[Button::kMinimize].x(), close.x());
}

struct MarginCase {
  const char* name;
  QPointF margin;
  double expectedX;
};

void PrintTo(const MarginCase& margin, std::ostream* out) { *out << margin.name; }

// Joins the fixture's state and makeProxy() with a parameter, which WithParamInterface adds
// without a second Test base.
class WindowButtonsProxyMargins : public WindowButtonsProxyTest,
                                  public ::testing::WithParamInterface<MarginCase> {};

TEST_P(WindowButtonsProxyMargins, OffsetOfTheCloseButton) {
  auto proxy = makeProxy();
  // Moves the buttons away from 7 first. Otherwise a call that was wrongly ignored would look like
  // a return to the native margin.
  proxy->setMargin(QPointF(30, 0));
  proxy->setMargin(GetParam().margin);
  EXPECT_EQ(state_.buttons[Button::kClose].x(), GetParam().expectedX);
  EXPECT_EQ(state_.buttons[Button::kClose].y(), 6) << "the vertical margin is always native";
}

// The chosen x holds only when y is 0 and x isn't 0 as well; the other rows return to the native
// 7. NaN equals nothing, so it falls back like a y of 5.
const MarginCase kMargins[] = {
    {"Chosen", QPointF(16, 0), 16},
    {"NonZeroYFallsBack", QPointF(16, 5), 7},
    {"ZeroZeroIsNative", QPointF(0, 0), 7},
    {"WindowInitial", QPointF(-1, -1), 7},
    {"NaNYFallsBack", QPointF(16, qQNaN()), 7},
};

INSTANTIATE_TEST_SUITE_P(Margins, WindowButtonsProxyMargins, ::testing::ValuesIn(kMargins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowButtonsProxyTest, MissingMarginAfterAChosenOneFallsBackToTheNativeOne) {
  auto proxy = makeProxy();
  proxy->setMargin(QPointF(16, 0));
  EXPECT_EQ(state_.buttons[Button::kClose].x(), 16);
  // The stored margin now carries the native y, which is not 0: the whole native margin returns.
  proxy->setMargin(std::nullopt);
  EXPECT_EQ(state_.buttons[Button::kClose].x(), 7);
}

TEST_F(WindowButtonsProxyTest, CustomHeightGrowsTheContainerAndCentresTheButtons) {
  auto proxy = makeProxy();
  proxy->setMargin(QPointF(16, 0));
  proxy->setHeight(32);
  EXPECT_TRUE(proxy->useCustomHeight());
  // The top edge stays at the window's top: the frame grows downwards, from y 572 to 568.
  EXPECT_EQ(state_.container, QRectF(0, 600 - 32, 800, 32));
  for (const auto& [button, frame] : state_.buttons) {
    EXPECT_EQ(frame.y(), (32 - 16) / 2.0);
  }
}

TEST_F(WindowButtonsProxyTest, NoCustomHeightKeepsTheNativeHeight) {
  auto proxy = makeProxy();
  proxy->setHeight(0);
  EXPECT_FALSE(proxy->useCustomHeight());
  // The native height is worked out from the buttons, as the margin above and below plus the
  // button height: 28.
  EXPECT_EQ(state_.container.height(), 2 * 6 + 16);
  proxy->setHeight(28);
  EXPECT_FALSE(proxy->useCustomHeight()) << "not strictly greater than the native height";
}

TEST_F(WindowButtonsProxyTest, HidingTheZoomButtonLeavesTheOthersInPlace) {
  auto proxy = makeProxy();
  proxy->setMargin(QPointF(16, 0));
  // Despite the method's name, true hides the button; the same goes for the close and minimize
  // calls below.
  proxy->setMaximizeButtonVisibility(true);
  EXPECT_TRUE(state_.hidden[Button::kZoom]);
  // operator[] gives false for a button that was never touched, so this holds with or without a
  // call for it.
  EXPECT_FALSE(state_.hidden[Button::kClose]);
  EXPECT_FALSE(state_.hidden[Button::kMinimize]);
  EXPECT_EQ(state_.buttons[Button::kClose].x(), 16);
  EXPECT_EQ(state_.buttons[Button::kMinimize].x(), 36);
  proxy->setCloseButtonVisibility(true);
  proxy->setMinimizeButtonVisibility(true);
  EXPECT_TRUE(state_.hidden[Button::kClose]);
  EXPECT_TRUE(state_.hidden[Button::kMinimize]);
}

TEST_F(WindowButtonsProxyTest, HiddenContainerStaysHiddenThroughRedraw) {
  auto proxy = makeProxy();
  proxy->setVisible(false);
  // A redraw places everything again and must not show the container as a side effect.
  proxy->redraw();
  EXPECT_TRUE(state_.containerHidden);
  proxy->setVisible(true);
  EXPECT_FALSE(state_.containerHidden);
}

TEST_F(WindowButtonsProxyTest, ButtonsBounds) {
  auto proxy = makeProxy();
  // The bounds run from the close button's left edge, 7, to the zoom button's right edge, 61, so
  // the width is 54.
  EXPECT_EQ(proxy->getButtonsBounds(), QRectF(7, 6, 47 + 14 - 7, 16));
}

TEST_F(WindowButtonsProxyTest, WithoutContainerNothingHappens) {
  state_.hasContainer = false;
  // The state still holds button frames, so a proxy that moved them without a container would be
  // caught by the comparison below.
  const TitleBarState before = state_;
  auto proxy = makeProxy();
  EXPECT_EQ(proxy->getCurrentMargin(), QPointF(0, 0));
  proxy->setMargin(QPointF(16, 0));
  proxy->setHeight(32);
  proxy->setVisible(false);
  EXPECT_EQ(state_.buttons, before.buttons);
  EXPECT_FALSE(state_.containerHidden);
  EXPECT_TRUE(state_.hidden.empty());
}

}  // namespace
