#pragma once

#include "videowall/stores/player/live_store.h"

#include <QProperty>
#include <QString>

#include <vector>

namespace desktop::videowall::test {

// A live store without a stream, whose state moves as the real one's does: play makes it playing and
// connecting, the first frame of a stream ends connecting, a failure ends it too, stop and reset end
// all three. The test hands
// it frames and reports, which it emits on the main thread like the real store.
class FakeLiveStore : public LiveStore {
  Q_OBJECT

public:
  struct Play {
    QString spaceLocator, videoEdgeId, channelId, mediaDeviceId;
    bool operator==(const Play&) const = default;
  };

  using LiveStore::LiveStore;

  void play(QString spaceLocator, QString videoEdgeId, QString channelId, QString mediaDeviceId) override {
    plays.push_back({spaceLocator, videoEdgeId, channelId, mediaDeviceId});
    calls.push_back("play");
    playing = true;
    connecting = true;
    failed = false;
  }
  void stop() override {
    calls.push_back("stop");
    playing = false;
    connecting = false;
    failed = false;
  }
  void reset() override {
    calls.push_back("reset");
    playing = false;
    connecting = false;
    failed = false;
  }
  bool isPlaying() const override { return playing.value(); }
  bool isConnecting() const override { return connecting.value(); }
  bool hasFailed() const override { return failed.value(); }

  // The stream's connection error, as the real store takes it.
  void fail() {
    connecting = false;
    failed = true;
  }

  // A decoded frame of the playing stream.
  void deliver(Orvo::Driftwing::FramePointer frame, std::optional<bool> main = std::nullopt) {
    connecting = false;
    Q_EMIT videoFrame(std::move(frame), main);
  }

  std::vector<Play> plays;
  std::vector<std::string> calls;
  QProperty<bool> playing{false};
  QProperty<bool> connecting{false};
  QProperty<bool> failed{false};
};

}  // namespace desktop::videowall::test
