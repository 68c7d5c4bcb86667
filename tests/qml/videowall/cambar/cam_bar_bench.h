#pragma once

#include "videowall/stores/abstract_store.h"
#include "videowall/stores/cam_bar_fakes.h"
#include "videowall/support/fake_user_settings_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QObject>
#include <QStringList>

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
  // Whether anything holds the application's override cursor.
  Q_INVOKABLE bool overrideCursorActive() const;

  QStringList requests;
  int maxRows = 0;
  int spaceCount = 1000;

Q_SIGNALS:
  void requestsChanged();

private:
  FakeUserSettingsService _settings{nullptr};
  std::shared_ptr<StoreContext> _context;
  std::unique_ptr<AbstractStore> _root;
  orvo::desktop::videowall::v1::settings::PersistedSettings _persisted;
  FakeSpaceService _spaces;
};

}  // namespace desktop::videowall::test
