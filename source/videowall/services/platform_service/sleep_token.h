#pragma once

#include <memory>

namespace desktop::videowall {

// Keeps the display awake while anybody holds a token. All holders share one inhibition of the
// desktop's screen saver (org.freedesktop.ScreenSaver on the session bus); the last holder to drop
// its token releases it. Without a session bus a token keeps nothing awake. Main thread only.
class SleepToken {
public:
  // The token somebody already holds, or a new one that asks for the inhibition.
  static std::shared_ptr<SleepToken> create();

  ~SleepToken();
  SleepToken(const SleepToken&) = delete;
  SleepToken& operator=(const SleepToken&) = delete;

  // What the screen saver is told, as a reason for staying awake.
  static constexpr const char* kReason = "Playing Video Stream";

private:
  struct Inhibition;

  SleepToken();

  std::shared_ptr<Inhibition> _inhibition;
};

}  // namespace desktop::videowall
