#pragma once

#include "../fake_live_store.h"
#include "../idle_automation_control_store.h"
#include "../recording_export_store.h"
#include "videowall/components/video_processing/av_frame_deleter.h"
#include "videowall/repositories/player_data_repository/player_source_data.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/player/player_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall::test {

// Runs the ffmpeg program in dir; fails the test when it does not succeed.
inline void runFfmpeg(const QTemporaryDir& dir, const QStringList& arguments) {
  QProcess ffmpeg;
  ffmpeg.setWorkingDirectory(dir.path());
  ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
  ASSERT_TRUE(ffmpeg.waitForFinished(60000));
  ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// The frames of a raw planar YUV 4:2:0 file as FFmpeg frames, each with its own buffers.
inline std::vector<std::shared_ptr<AVFrame>> readYuv420pFrames(const QString& path, int width, int height) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray data = file.readAll();
  const int lumaSize = width * height;
  const int chromaWidth = width / 2;
  const int chromaHeight = height / 2;
  const int frameSize = lumaSize + 2 * chromaWidth * chromaHeight;
  std::vector<std::shared_ptr<AVFrame>> frames;
  for (qsizetype offset = 0; offset + frameSize <= data.size(); offset += frameSize) {
    std::shared_ptr<AVFrame> frame(av_frame_alloc(), VideoWall::Components::VideoProcessing::AVFrameDeleter{});
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
      return {};
    }
    const char* plane = data.constData() + offset;
    const int widths[3] = {width, chromaWidth, chromaWidth};
    const int heights[3] = {height, chromaHeight, chromaHeight};
    for (int p = 0; p < 3; ++p) {
      for (int row = 0; row < heights[p]; ++row) {
        std::memcpy(frame->data[p] + row * frame->linesize[p], plane + row * widths[p], widths[p]);
      }
      plane += widths[p] * heights[p];
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Previews that the test stores, answered like the service answers from its table.
class FakeChannelPreviewService : public ChannelPreviewService {
  Q_OBJECT

public:
  using ChannelPreviewService::ChannelPreviewService;

  std::shared_ptr<ChannelPreviewSubscription> subscribe(QString, QString, QString) override { return nullptr; }
  std::optional<Preview> getPreview(QString spaceId, QString videoEdgeId, QString channelId) override {
    asked.push_back({spaceId, videoEdgeId, channelId});
    const auto found = previews.find(spaceId + u'/' + videoEdgeId + u'/' + channelId);
    return found == previews.end() ? std::nullopt : std::optional(*found);
  }
  void updatePreview(const QString&, const QString&, const QString&, Preview) override {}

  void store(const QString& spaceId, const QString& videoEdgeId, const QString& channelId, Preview preview) {
    previews.insert(spaceId + u'/' + videoEdgeId + u'/' + channelId, std::move(preview));
  }

  QHash<QString, Preview> previews;
  std::vector<std::array<QString, 3>> asked;
};

inline PlayerSourceData makeSource(int kind, const QString& edge, const QString& channel, bool edgeOnline = true) {
  PlayerSourceData source;
  source.sourceKind = kind;
  source.videoEdgeId = edge;
  source.channelId = channel;
  source.videoEdgeName = edge + QStringLiteral(" name");
  source.channelName = channel + QStringLiteral(" name");
  source.isEdgeOnline = edgeOnline;
  source.isChannelOnline = true;
  source.hasAccessToLive = true;
  source.hasSubStream = true;
  return source;
}

// A store tree with the player's services: persisted settings in an in-memory database, stored
// previews, a fake live store per player and an idle automation store.
struct PlayerStoreProgram {
  QObject application;
  FakeUserSettingsService* userSettings = new FakeUserSettingsService(&application);
  std::shared_ptr<SQLite::Database> database =
      std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SettingsServiceImpl* settings = new SettingsServiceImpl(database, &application);
  FakeChannelPreviewService* previews = new FakeChannelPreviewService(&application);
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(userSettings, Application::kVideoWallApp);
  RootStore root{context};
  std::vector<FakeLiveStore*> liveStores;
  std::vector<RecordingExportStore*> exportStores;

  PlayerStoreProgram() {
    context->registerFactory<LiveStore>([this](AbstractStore* parent) -> LiveStore* {
      auto* store = new FakeLiveStore(parent);
      liveStores.push_back(store);
      return store;
    });
    context->registerFactory<AutomationControlStore, QString>(
        [](AbstractStore* parent, QString) -> AutomationControlStore* { return new IdleAutomationControlStore(parent); });
    context->registerFactory<ExportStore>([this](AbstractStore* parent) -> ExportStore* {
      auto* store = new RecordingExportStore(parent);
      exportStores.push_back(store);
      return store;
    });
  }

  std::unique_ptr<PlayerStore> makePlayer(PowerManagementService* power = nullptr) {
    return std::make_unique<PlayerStore>(previews, nullptr, settings, nullptr, nullptr, nullptr, nullptr, power,
                                         std::chrono::milliseconds(30000), &root);
  }

  orvo::desktop::videowall::v1::settings::PersistedUI_PlayerSettings* addPersisted(const QString& edge,
                                                                                   const QString& channel) {
    auto* entry = settings->persistedSettings()->mutable_ui()->add_player_settings();
    entry->set_video_edge_id(edge.toStdString());
    entry->set_channel_id(channel.toStdString());
    return entry;
  }
  const orvo::desktop::videowall::v1::settings::PersistedUI_PlayerSettings* persisted(int index) const {
    return &settings->persistedSettings()->ui().player_settings(index);
  }
};

}  // namespace desktop::videowall::test
