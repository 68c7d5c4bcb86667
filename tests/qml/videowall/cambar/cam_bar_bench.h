#pragma once

#include "videowall/stores/archive/fake_simultaneous_playback.h"
#include "videowall/stores/cam_bar_fakes.h"
#include "videowall/stores/fake_multi_space_video_wall_service.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/recording_tabs_service.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace desktop::videowall::test {

// Real camera-bar stores for QML, over a fake cloud: a spaces list of `spaceCount` spaces served a
// page at a time (answers arrive from the event loop, as from the cloud) and one space's camera bar.
class CamBarBench : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList requests MEMBER requests NOTIFY requestsChanged)
  Q_PROPERTY(int maxRows MEMBER maxRows NOTIFY requestsChanged)
  Q_PROPERTY(int spaceCount MEMBER spaceCount)

public:
  CamBarBench();
  ~CamBarBench() override;

  // A camera bar of a window, with the window's factories.
  Q_INVOKABLE QObject* camBar();
  // A channel list of space s1 with two cameras in two rooms.
  Q_INVOKABLE QObject* channelsStore();
  // The first camera of the channel store's space comes online.
  Q_INVOKABLE void bringFirstCameraOnline(QObject* store);
  // The window's real tab store with one row of two empty cells, over channels whose state the test
  // sets; its player stores record what they are asked to do.
  Q_INVOKABLE QObject* tabStore();
  // The channel's state, as the video-wall stream would give it (a PlayerStateClass::PlayerState).
  Q_INVOKABLE void setChannelState(const QString& spaceId, const QString& edgeId, const QString& channelId,
                                   int state);
  // The player store of a tab store's cell, or null while the cell has none.
  Q_INVOKABLE QObject* cellPlayer(QObject* tabStore, int index) const;
  // What a player store of tabStore() was asked to do, in order.
  Q_INVOKABLE QStringList playerCalls(QObject* player) const;
  // Whether anything holds the application's override cursor.
  Q_INVOKABLE bool overrideCursorActive() const;
  // Records Qt's log messages from now on, instead of printing them: QML's console.error is a
  // critical message, which the test case's warning checks do not see.
  Q_INVOKABLE void captureMessages();
  // The messages recorded since captureMessages(), each {type: "debug"|"info"|"warning"|"critical",
  // text}; the recording stops.
  Q_INVOKABLE QVariantList takeMessages();

  QStringList requests;
  int maxRows = 0;
  int spaceCount = 1000;

Q_SIGNALS:
  void requestsChanged();

private:
  FakeUserSettingsService _settings{nullptr};
  // The tab store's sources outlive the stores under _root.
  RecordingTabsService _tabs{nullptr};
  FakeSimultaneousPlayback _playback{nullptr};
  FakeMultiSpaceVideoWallService _videoWall{nullptr};
  std::shared_ptr<StoreContext> _context;
  std::unique_ptr<AbstractStore> _root;
  orvo::desktop::videowall::v1::settings::PersistedSettings _persisted;
  FakeSpaceService _spaces;
  std::unique_ptr<QtMessageCapture> _messages;
};

}  // namespace desktop::videowall::test
