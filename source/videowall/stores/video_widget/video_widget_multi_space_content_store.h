#pragma once

#include "videowall/services/video_widget_ui_service/q_source_id.h"
#include "videowall/stores/framework/window_content_store.h"
#include "videowall/stores/player/i_player_store.h"
#include "videowall/stores/player/player_state_class.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IPlayerSourcesRepository;

namespace desktop::videowall {

class MultiSpaceVideoWallService;

// The video-widget window's content for one video-wall channel, live or from the archive. It follows
// the channel's sources and keeps one player while they are loaded.
class VideoWidgetMultiSpaceContentStore : public WindowContentStore {
  Q_OBJECT
  Q_PROPERTY(QString windowId READ windowId CONSTANT)
  Q_PROPERTY(desktop::videowall::PlayerStateClass::PlayerState videoWidgetState READ getVideoWidgetState NOTIFY
                 videoWidgetStateChanged)
  Q_PROPERTY(desktop::videowall::IPlayerStore* playerStore READ playerStore WRITE setPlayerStore NOTIFY
                 playerStoreChanged BINDABLE bindablePlayerStore FINAL)
  Q_PROPERTY(int limitExceededValue READ limitExceededValue WRITE setLimitExceededValue NOTIFY
                 limitExceededValueChanged BINDABLE bindableLimitExceededValue FINAL)

public:
  // Makes the sources of the primary channel.
  using RepositoryFactory =
      std::function<std::shared_ptr<IPlayerSourcesRepository>(MultiSpaceVideoWallService* service,
                                                               const QSourceId& primary)>;

  // The sources come from the video-wall service; a null service fails the throwing check.
  VideoWidgetMultiSpaceContentStore(MultiSpaceVideoWallService* service, std::shared_ptr<StoreContext> context);
  VideoWidgetMultiSpaceContentStore(MultiSpaceVideoWallService* service, std::shared_ptr<StoreContext> context,
                                    RepositoryFactory repositoryFactory);
  ~VideoWidgetMultiSpaceContentStore() override;

  QString windowId() const;
  // kLoading while there are no sources.
  PlayerStateClass::PlayerState getVideoWidgetState() const;
  IPlayerStore* playerStore() const;
  void setPlayerStore(IPlayerStore* value);
  QBindable<IPlayerStore*> bindablePlayerStore();
  int limitExceededValue() const;
  QBindable<int> bindableLimitExceededValue();

  // start names the source to begin on; it counts only with all three ids and must be in primary's
  // space.
  void openLive(const QSourceId& primary, const QSourceId& start);
  // As openLive, in the archive at startTimestamp (milliseconds since the Unix epoch).
  void openArchive(const QSourceId& primary, const QSourceId& start, long long startTimestamp);

signals:
  // The argument is named state, not value: QML handlers use that name.
  void videoWidgetStateChanged(desktop::videowall::PlayerStateClass::PlayerState state);
  void playerStoreChanged(desktop::videowall::IPlayerStore* value);
  void limitExceededValueChanged(int value);
  // The channel's sources failed.
  void errorOccurred();

private slots:
  void onPlayerRepositoryStateChanged();
  void setLimitExceededValue(int value);

private:
  void open(const QSourceId& primary, const QSourceId& start, std::optional<long long> archiveTime);
  void createPlayerStore();
  void dropPlayerStore();
  std::optional<IPlayerStore::PlayerStartOptions> findStartOptions() const;
  bool hasStartSource() const;

  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(VideoWidgetMultiSpaceContentStore, IPlayerStore*, _playerStore, nullptr,
                                       &VideoWidgetMultiSpaceContentStore::playerStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY(VideoWidgetMultiSpaceContentStore, int, _limitExceededValue,
                             &VideoWidgetMultiSpaceContentStore::limitExceededValueChanged)
  QSourceId _primarySourceId;
  QSourceId _startSourceId;
  std::optional<long long> _archiveTime;
  MultiSpaceVideoWallService* _service;
  RepositoryFactory _repositoryFactory;
  // Shared with the player store, which keeps it for its own use.
  std::shared_ptr<IPlayerSourcesRepository> _repository;
  // Handed from one player store to the next.
  QString _lastVisibility = QStringLiteral("expanded");
  const QString _windowId = QStringLiteral("videoWidget");
};

}  // namespace desktop::videowall
