/*
 * Checks the toolbar store against a desktop link that only records, so nothing leaves the
 * process. One test follows the sound switch through its change signal, the other follows the
 * camera-settings request from the invokable method to the strings handed to the link.
 */
#include "window_stores_fixture.h"

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

class RecordingDesktopIpc : public DesktopIpcService {
public:
  using DesktopIpcService::DesktopIpcService;
  bool isConnected() const override { return true; }
  void setHostname(const std::string&) override {}
  void openVideoEdgeSettings(std::string spaceId, std::string videoEdgeId, std::string channelId) override {
    requests.push_back({spaceId, videoEdgeId, channelId});
  }
  boost::asio::awaitable<void> openSpace(std::string) override { co_return; }
  boost::asio::awaitable<orvo::desktop::videowall::v1::ipc::FetchTabsResponse> fetchTabs() override {
    co_return orvo::desktop::videowall::v1::ipc::FetchTabsResponse{};
  }
  std::vector<std::array<std::string, 3>> requests;
};

class ToolbarStoreTest : public test::WindowStoresTest {
protected:
  // The root takes the fixture's context and comes before the store, which needs it as its parent
  // and is destroyed first.
  test::StoreTreeRoot root{context};
  RecordingDesktopIpc ipc{nullptr};
  ToolbarStore store{&ipc, &root};
};

TEST_F(ToolbarStoreTest, GlobalSoundEmitsOnlyOnAChange) {
  QSignalSpy changed(&store, &IToolbarStore::isGlobalSoundEnabledChanged);
  EXPECT_FALSE(store.isGlobalSoundEnabled());
  struct Step {
    bool value;
    int emitted;
  };
  // The spy is never cleared, so the expected numbers are running totals: false, true, true, false
  // give 0, 1, 1, 2.
  for (const Step& step : {Step{false, 0}, Step{true, 1}, Step{true, 1}, Step{false, 2}}) {
    store.setGlobalSound(step.value);
    EXPECT_EQ(store.isGlobalSoundEnabled(), step.value);
    EXPECT_EQ(changed.count(), step.emitted);
  }
  EXPECT_EQ(changed.takeLast().at(0).toBool(), false);
}

TEST_F(ToolbarStoreTest, CameraSettingsGoToTheDesktopApplicationAsUtf8InOrder) {
  test::QtMessageCapture capture;
  // Called the way QML calls it.
  ASSERT_TRUE(QMetaObject::invokeMethod(&store, "openCameraSettingsPopup", Q_ARG(QString, "space-ü"),
                                        Q_ARG(QString, "edge"), Q_ARG(QString, "channel")));
  // Empty ids are not filtered out: they still make a request and a log line.
  store.openCameraSettingsPopup({}, {}, {});
  ASSERT_EQ(ipc.requests.size(), 2u);
  // The letter ü becomes the two UTF-8 bytes c3 bc.
  EXPECT_EQ(ipc.requests[0], (std::array<std::string, 3>{"space-\xc3\xbc", "edge", "channel"}));
  EXPECT_EQ(ipc.requests[1], (std::array<std::string, 3>{"", "", ""}));
  const auto lines = std::count_if(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.category == "toolbar_store" && m.text == "Parent app is allowed to set foreground wnd";
  });
  EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace desktop::videowall
