/*
 * Translates window commands into calls on VideoWidgetUIService. onRequest tells opening from
 * closing and handles the call's answer and finish, while openWindow picks the service method by
 * stream mode and converts the protobuf fields. The service is held weakly and tested once per
 * command, before anything is awaited.
 */
#include "videowall/services/desktop_ipc_service/video_widget_ui_service_proxy.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcVideoWidgetProxy, "video_widget_ui_service_proxy")

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;

// The parts are passed by position, so their order must match QSourceId: space, video edge,
// channel.
QSourceId sourceId(const orvo::desktop::videowall::v1::ipc::SourceId& id) {
  return {QString::fromStdString(id.space_id()), QString::fromStdString(id.video_edge_id()),
          QString::fromStdString(id.channel_id())};
}

}  // namespace

VideoWidgetUIServiceProxy::VideoWidgetUIServiceProxy(VideoWidgetUIService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

int VideoWidgetUIServiceProxy::requestCase() const { return VideowallRequest::kVideoWidgetUiServiceCommand; }

boost::asio::awaitable<void> VideoWidgetUIServiceProxy::onRequest(VideowallRequest& request,
                                                                  std::shared_ptr<VideowallRequestStream> stream) {
  using orvo::desktop::videowall::v1::ipc::VideoWidgetUIServiceCommand;
  if (!request.has_video_widget_ui_service_command() || !stream) {
    std::abort();
  }
  if (m_service) {
    const auto& command = request.video_widget_ui_service_command();
    switch (command.command_case()) {
    case VideoWidgetUIServiceCommand::kOpenWindow:
      openWindow(command.open_window());
      // Confirms that the command was taken, not that a window opened: openWindow returns nothing,
      // even when it rejects an archive start.
      co_await stream->write(emptyAnswer());
      break;
    case VideoWidgetUIServiceCommand::kCloseWindow:
      m_service->closeWindow();
      co_await stream->write(emptyAnswer());
      break;
    // Unlike the two commands above, an empty one is finished without an answer.
    case VideoWidgetUIServiceCommand::COMMAND_NOT_SET:
      break;
    }
  }
  co_await stream->finish();
}

// Needs a live m_service; onRequest tests it just before the call, with no suspension in between.
void VideoWidgetUIServiceProxy::openWindow(
    const orvo::desktop::videowall::v1::ipc::VideoWidgetUIServiceCommand_OpenWindow& command) {
  using OpenWindow = orvo::desktop::videowall::v1::ipc::VideoWidgetUIServiceCommand_OpenWindow;
  switch (command.mode_case()) {
  case OpenWindow::kLive:
    m_service->openLive(sourceId(command.primary_source_id()), sourceId(command.start_source_id()));
    break;
  case OpenWindow::kArchive: {
    const auto& start = command.archive().start_timestamp();
    int64_t startMs = 0;
    // Seconds and nanoseconds become whole milliseconds: 5 s and 250000000 ns give 5000 + 250 =
    // 5250. The checked built-ins are needed because the seconds come from the message, and signed
    // overflow would be undefined behaviour.
    if (__builtin_mul_overflow(start.seconds(), int64_t{1000}, &startMs) ||
        __builtin_add_overflow(startMs, int64_t{start.nanos() / 1000000}, &startMs)) {
      qCWarning(lcVideoWidgetProxy) << "Archive start out of range:" << start.seconds() << "s";
      break;
    }
    m_service->openArchive(sourceId(command.primary_source_id()), sourceId(command.start_source_id()), startMs);
    break;
  }
  case OpenWindow::kRtsp:
    m_service->openRtsp(command.camera_name(), command.rtsp().url());
    break;
  case OpenWindow::kEzviz: {
    const auto& ezviz = command.ezviz();
    // EzvizStreamData is also filled by position, so these fields must keep its order.
    m_service->openEzviz(command.camera_name(),
                         EzvizStreamData{ezviz.auth_addr(), ezviz.open_addr(), ezviz.app_id(), ezviz.access_token(),
                                         ezviz.serial(), ezviz.channel(), ezviz.level(), ezviz.code()});
    break;
  }
  case OpenWindow::MODE_NOT_SET:
    break;
  }
}

}  // namespace desktop::videowall
