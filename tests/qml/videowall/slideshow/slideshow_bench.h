#pragma once

#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/slideshow_fakes.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

namespace SQLite {
class Database;
}

namespace desktop::videowall {

class SettingsServiceImpl;
class SlideshowServiceImpl;
class SlideshowMultispaceStoreImpl;

namespace test {

// A window's real slideshow store and editor for QML, saving through the real slideshow service
// into a settings database in a temporary folder; layouts, camera bars and spaces are scripted.
// restart() ends the store and its services, writing the settings, and opens them again on the
// same database, as the program's next start would.
class SlideshowBench : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* store READ store NOTIFY storeChanged)
  Q_PROPERTY(QStringList previewRequests READ previewRequests)

public:
  SlideshowBench();
  ~SlideshowBench() override;

  QObject* store() const;
  QStringList previewRequests() const { return _previews.calls; }

  // Layouts of the user: maps with id, name and template.
  Q_INVOKABLE void setLayouts(const QVariantList& layouts);
  // The camera bar of a space: maps with edge, guid, name and, for cameras behind a recorder, group.
  Q_INVOKABLE void deliverCameras(const QString& spaceId, const QString& spaceName, const QVariantList& cameras);
  Q_INVOKABLE void restart();
  // The stored slideshow's frames as "type:id", in order; empty when there is no such slideshow.
  Q_INVOKABLE QStringList storedFrames(const QString& slideshowId) const;
  Q_INVOKABLE QString storedName(const QString& slideshowId) const;
  Q_INVOKABLE int storedCount() const;

Q_SIGNALS:
  void storeChanged();

private:
  void open();
  void close();

  QTemporaryDir _folder;
  FakeUserSettingsService _userSettings{nullptr};
  std::shared_ptr<StoreContext> _context;
  std::unique_ptr<AbstractStore> _root;
  FakeTabsService _tabs{nullptr};
  ScriptedCamBarService _camBars{nullptr};
  RecordingPreviewService _previews{nullptr};
  TrackingVideoWallService _videoWall{nullptr};
  std::shared_ptr<SQLite::Database> _db;
  std::unique_ptr<SettingsServiceImpl> _settings;
  std::unique_ptr<SlideshowServiceImpl> _slideshows;
  SlideshowMultispaceStoreImpl* _store = nullptr;
};

}  // namespace test
}  // namespace desktop::videowall
