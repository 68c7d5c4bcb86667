/*
 * Turns PTZ commands for one channel into two kinds of traffic. Movement goes at once to a live
 * stream that init() obtains for movable channels. Presets, home position and autofocus run as
 * coroutines: a public method passes its Async counterpart to start(), which records it in
 * m_operations until run() removes it. Replies come back as presetsReady or as notices sent
 * through the push service to the window named in init(), so init() has to come before the other
 * calls. Refusals in a reply go to the user; thrown errors go only to the log.
 */
#include "videowall/services/channel_ptz_service/channel_ptz_control_impl.h"

#include "videowall/services/channel_ptz_service/ptz_home_outcome.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/push_service/i_push_service.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <videowall/rpc/response_case_name.h>

#include <streaming_interface.h>

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcChannelPtzControl, "channel_ptz_control")

namespace desktop::videowall {

namespace {

constexpr int kMaxSpeed = 10;
// The live player's main-stream quality: sharing its stream id shares its stream.
constexpr int32_t kMainStream = 1;

// Cuts a speed to the limit and keeps its sign: 25 becomes 10, -14 becomes -10, and 0 stays 0.
int clampSpeed(int speed) {
  return std::clamp(speed, -kMaxSpeed, kMaxSpeed);
}

// Says "busy" while an operation that changes the camera's stored positions runs, and "done" when it
// ends in any way, unless the control is gone by then.
class BusyScope {
public:
  explicit BusyScope(ChannelPtzControl* control) : m_control(control) { Q_EMIT control->operationStatusChanged(true); }
  ~BusyScope() {
    if (m_control) {
      Q_EMIT m_control->operationStatusChanged(false);
    }
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  QPointer<ChannelPtzControl> m_control;
};

void logFailure(const char* operation, const std::exception& error) {
  qCCritical(lcChannelPtzControl).noquote() << operation << "failed" << error.what();
}

}  // namespace

// Takes the three services as plain pointers without checking for null, so they have to stay
// usable for as long as commands are given.
ChannelPtzControlImpl::ChannelPtzControlImpl(DriftwingService* driftwing, ChannelPtzService* ptzService,
                                             IPushService* pushService)
    : m_driftwing(driftwing), m_ptzService(ptzService), m_pushService(pushService) {}

// Releases only this handle: the player's live stream goes on.
ChannelPtzControlImpl::~ChannelPtzControlImpl() = default;

void ChannelPtzControlImpl::init(const std::string& spaceId, const std::string& videoEdgeId,
                                 const std::string& channelId, const QString& windowId, bool movable,
                                 int maxPresets) {
  m_spaceId = spaceId;
  m_videoEdgeId = videoEdgeId;
  m_channelId = channelId;
  m_windowId = windowId;
  m_maxPresets = maxPresets;
  // The ids are stored before this point because presets, home and autofocus need them on a
  // channel that cannot move too; only the stream is skipped.
  if (!movable) {
    return;
  }
  Orvo::Driftwing::StreamRequestData request;
  // Has to equal the id of the player's stream for the two to share it: edge "e1" and channel "c7"
  // give "e1_c7-live-video".
  request.id = m_videoEdgeId + "_" + m_channelId + "-live-video";
  request.channelId = m_channelId;
  request.videoEdgeId = m_videoEdgeId;
  request.spaceId = m_spaceId;
  request.streamType = kMainStream;
  request.live = true;
  request.usePtz = true;
  // Stored before the earlier handle goes, so a shared stream never drops to no holder in between.
  std::shared_ptr<Orvo::Driftwing::IStream> stream = m_driftwing->createStream(request);
  // After the swap the local pointer holds the earlier stream and lets go of it when init()
  // returns.
  std::swap(m_stream, stream);
}

// Gives the stream for a movement command, or null with a logged error when init() has not
// obtained one. The pointer is borrowed from m_stream and meant for immediate use: a later init()
// may release that stream.
Orvo::Driftwing::IStream* ChannelPtzControlImpl::movableStream(const char* command) const {
  if (!m_stream) {
    qCCritical(lcChannelPtzControl).noquote() << "Invalid dcp use for" << command;
  }
  return m_stream.get();
}

void ChannelPtzControlImpl::pantilt(int speedX, int speedY) {
  if (auto* stream = movableStream("pantilt")) {
    stream->ptzMove(clampSpeed(speedX), clampSpeed(speedY));
  }
}

void ChannelPtzControlImpl::zoom(int speed) {
  if (auto* stream = movableStream("zoom")) {
    stream->ptzZoom(clampSpeed(speed));
  }
}

void ChannelPtzControlImpl::focus(int speed) {
  if (auto* stream = movableStream("focus")) {
    stream->ptzFocus(clampSpeed(speed));
  }
}

void ChannelPtzControlImpl::stop() {
  if (auto* stream = movableStream("stop")) {
    stream->ptzStop();
  }
}

// Launches an operation and keeps its handle under a fresh number. The awaitable is lazy: its
// body, including the request set-up, runs only once spawn drives it.
void ChannelPtzControlImpl::start(boost::asio::awaitable<void> operation) {
  const std::uint64_t id = ++m_lastOperation;
  // The place is taken first: an operation that fails before its first suspension ends inside
  // spawn and takes its place away again.
  m_operations[id];
  CoroUtils::Cancelable handle =
      CoroUtils::spawn(QtAsio::Executor<true>(QtAsio::ExecutionContext::fromObject(this), this),
                       run(id, std::move(operation)));
  // A missing place means the operation has already finished; storing the handle then would leave
  // an entry that nobody erases.
  if (const auto place = m_operations.find(id); place != m_operations.end()) {
    place->second = std::move(handle);
  }
}

boost::asio::awaitable<void> ChannelPtzControlImpl::run(std::uint64_t id, boost::asio::awaitable<void> operation) {
  co_await std::move(operation);
  // Kept last, as it drops the handle of the very coroutine that is running. An exception escaping
  // the operation would skip this line; the Async methods catch std::exception around their cloud
  // calls.
  m_operations.erase(id);
}

// Fills the three ids shared by the preset and autofocus requests; the caller adds what is special
// to its own, such as a preset id.
template <typename Request>
Request ChannelPtzControlImpl::presetRequest() const {
  Request request;
  request.set_space_id(m_spaceId);
  request.set_video_edge_id(m_videoEdgeId);
  request.set_channel_id(m_channelId);
  return request;
}

// The home requests differ from the preset ones in where the space id goes: inside a nested space
// locator instead of directly on the request.
template <typename Request>
Request ChannelPtzControlImpl::homeRequest() const {
  Request request;
  request.mutable_space_locator()->set_space_id(m_spaceId);
  request.set_video_edge_id(m_videoEdgeId);
  request.set_channel_id(m_channelId);
  return request;
}

void ChannelPtzControlImpl::getPresets() {
  start(getPresetsAsync());
}

void ChannelPtzControlImpl::addPreset(const QString& presetName) {
  start(addPresetAsync(presetName));
}

void ChannelPtzControlImpl::setPreset(const QString& presetId, const QString& presetName) {
  start(setPresetAsync(presetId, presetName));
}

void ChannelPtzControlImpl::removePreset(const QString& presetId, const QString& presetName) {
  start(removePresetAsync(presetId, presetName));
}

void ChannelPtzControlImpl::goToPreset(const QString& presetId, const QString& presetName) {
  start(goToPresetAsync(presetId, presetName));
}

void ChannelPtzControlImpl::setHomePosition() {
  start(setHomePositionAsync());
}

void ChannelPtzControlImpl::goHomePosition() {
  start(goHomePositionAsync());
}

void ChannelPtzControlImpl::triggerAutoFocus() {
  start(triggerAutoFocusAsync());
}

// Only reads, so no busy signal is sent. A reply with neither success nor failure set changes
// nothing and shows nothing.
boost::asio::awaitable<void> ChannelPtzControlImpl::getPresetsAsync() {
  const auto request = presetRequest<ChannelPtzService::GetPresetsRequest>();
  try {
    const auto response = co_await m_ptzService->getPresets(request);
    if (response.has_failure()) {
      handleBadRequest(rpc::failureCaseName(response));
    } else if (response.has_success()) {
      handlePresetsUpdate(response.success().presets());
    }
  } catch (const std::exception& error) {
    logFailure("getPresets", error);
  }
}

// Takes the name by value, as the caller's reference may be gone by the time the coroutine
// resumes; the other Async methods with parameters do so too.
boost::asio::awaitable<void> ChannelPtzControlImpl::addPresetAsync(QString presetName) {
  auto request = presetRequest<ChannelPtzService::AddPresetRequest>();
  request.set_preset_name(presetName.toStdString());
  // Declared outside the try block, so "done" comes last: after presetsReady and the notice on
  // success, and after the log line on an exception.
  const BusyScope busy(this);
  try {
    const auto response = co_await m_ptzService->addPreset(request);
    if (response.has_failure()) {
      handleBadRequest(rpc::failureCaseName(response));
    } else if (response.has_success()) {
      handlePresetsUpdate(response.success().presets());
      // The name stays out of this one: the title is the id, translated where it is shown.
      showSuccess(QStringLiteral("preset_added_notif"));
    }
  } catch (const std::exception& error) {
    logFailure("addPreset", error);
  }
}

boost::asio::awaitable<void> ChannelPtzControlImpl::setPresetAsync(QString presetId, QString presetName) {
  // The name is only for the user's message: this call never renames.
  auto request = presetRequest<ChannelPtzService::SetPresetRequest>();
  request.set_preset_id(presetId.toStdString());
  const BusyScope busy(this);
  try {
    const auto response = co_await m_ptzService->setPreset(request);
    if (response.has_failure()) {
      handleBadRequest(rpc::failureCaseName(response));
    } else if (response.has_success()) {
      handlePresetsUpdate(response.success().presets());
      showSuccess(ptzText("position_saved_notif", presetName));
    }
  } catch (const std::exception& error) {
    logFailure("setPreset", error);
  }
}

boost::asio::awaitable<void> ChannelPtzControlImpl::removePresetAsync(QString presetId, QString presetName) {
  auto request = presetRequest<ChannelPtzService::RemovePresetRequest>();
  request.set_preset_id(presetId.toStdString());
  const BusyScope busy(this);
  try {
    const auto response = co_await m_ptzService->removePreset(request);
    if (response.has_failure()) {
      handleBadRequest(rpc::failureCaseName(response));
    } else if (response.has_success()) {
      handlePresetsUpdate(response.success().presets());
      showSuccess(ptzText("preset_deleted_notif", presetName));
    }
  } catch (const std::exception& error) {
    logFailure("removePreset", error);
  }
}

// Moves the camera but stores nothing, so there is no busy signal and no presetsReady; the notice
// is the only sign of success.
boost::asio::awaitable<void> ChannelPtzControlImpl::goToPresetAsync(QString presetId, QString presetName) {
  auto request = presetRequest<ChannelPtzService::GoToPresetRequest>();
  request.set_preset_id(presetId.toStdString());
  try {
    const auto response = co_await m_ptzService->goToPreset(request);
    if (response.has_failure()) {
      handleBadRequest(rpc::failureCaseName(response));
    } else if (response.has_success()) {
      showSuccess(ptzText("camera_moved_to_preset", presetName));
    }
  } catch (const std::exception& error) {
    logFailure("goToPreset", error);
  }
}

boost::asio::awaitable<void> ChannelPtzControlImpl::setHomePositionAsync() {
  const auto request = homeRequest<ChannelPtzService::SetHomeRequest>();
  const BusyScope busy(this);
  try {
    const auto response = co_await m_ptzService->setHomePosition(request);
    const PtzHomeOutcome outcome = setHomeOutcome(response);
    switch (outcome.kind) {
      case PtzHomeOutcome::Kind::kPositiveNotification:
        showSuccess(outcome.key);
        break;
      // Both refusal kinds take one route, because handleBadRequest() works out from the key
      // whether a snackbar or a popup is shown. The temporary string lives until that call
      // returns, so the string_view stays valid throughout.
      case PtzHomeOutcome::Kind::kNegativeNotification:
      case PtzHomeOutcome::Kind::kPopup:
        handleBadRequest(outcome.key.toStdString());
        break;
      case PtzHomeOutcome::Kind::kNothing:
        break;
    }
  } catch (const std::exception& error) {
    logFailure("setHomePosition", error);
  }
}

boost::asio::awaitable<void> ChannelPtzControlImpl::goHomePositionAsync() {
  const auto request = homeRequest<ChannelPtzService::GoHomeRequest>();
  try {
    const auto response = co_await m_ptzService->goHomePosition(request);
    const PtzHomeOutcome outcome = goHomeOutcome(response);
    // Success is silent here, unlike in goToPresetAsync(): only the two refusal kinds produce a
    // notice.
    if (outcome.kind == PtzHomeOutcome::Kind::kNegativeNotification || outcome.kind == PtzHomeOutcome::Kind::kPopup) {
      handleBadRequest(outcome.key.toStdString());
    }
  } catch (const std::exception& error) {
    logFailure("goHomePosition", error);
  }
}

boost::asio::awaitable<void> ChannelPtzControlImpl::triggerAutoFocusAsync() {
  const auto request = presetRequest<ChannelPtzService::AutofocusRequest>();
  try {
    const auto response = co_await m_ptzService->triggerAutoFocus(request);
    // Only a refusal is reported to the user; success gives no signal or notice.
    if (response.has_failure()) {
      handleBadRequest(rpc::failureCaseName(response));
    }
  } catch (const std::exception& error) {
    logFailure("triggerAutoFocus", error);
  }
}

// The one place that emits presetsReady. The cloud's list is converted to Preset values first, so
// listeners need not know the protobuf types.
void ChannelPtzControlImpl::handlePresetsUpdate(const google::protobuf::RepeatedPtrField<CloudPtzPreset>& presets) {
  Q_EMIT presetsReady(presetsFromCloud(presets));
}

// Turns the name of a refusal into what the user sees. Preset and autofocus replies pass the case
// name of their failure, the home operations a key from their outcome, and ptzFailureNotice()
// sorts both into one of three displays.
void ChannelPtzControlImpl::handleBadRequest(std::string_view key) {
  const PtzFailureNotice notice = ptzFailureNotice(key);
  switch (notice.kind) {
    case PtzFailureNotice::Kind::kBadRequestSnackbar:
      Q_EMIT m_pushService->buildSnackbar(notice.key, false, m_windowId);
      break;
    case PtzFailureNotice::Kind::kPresetsLimitPopup:
      handlePresetsLimitExceeded();
      break;
    case PtzFailureNotice::Kind::kKeyedPopup:
      // Marked positive, as every PTZ refusal popup is.
      Q_EMIT m_pushService->buildPopup(notice.key, true, m_windowId);
      break;
  }
}

// The limit shown is the maxPresets given to init(), not a number from the refused reply: with 8,
// the text receives "8".
void ChannelPtzControlImpl::handlePresetsLimitExceeded() {
  Q_EMIT m_pushService->showPopup(QStringLiteral("ptz_presets_limit_exceeded"),
                                  ptzText("orvo_ptz_presets_limit_exceeded_descr", QString::number(m_maxPresets)),
                                  true, m_windowId);
}

// Takes either a bare id or text built by ptzText(): addPresetAsync() passes the first,
// setPresetAsync() the second.
void ChannelPtzControlImpl::showSuccess(const QString& title) {
  Q_EMIT m_pushService->showSnackbar(title, QString(), true, m_windowId);
}

}  // namespace desktop::videowall
