/*
 * Runs a camera stream that draws into a native window handle and turns its state reports into the
 * store's playing, loading and error states. A play asked for before there is a handle is
 * remembered, and setRenderTarget carries it out. Each play builds a fresh stream, whose reports
 * are queued to the store with the number of the attempt they belong to. onStateChanged acts on
 * them and calls play again after a failure until the retries are used up.
 */
#include "ezviz_player_store_impl.h"

#include "third_party_player_log.h"
#include "third_party_screenshot_path.h"
#include "videowall/services/ezviz_service/ezviz_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/stores/framework/queued_call.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace desktop::videowall {

namespace {

// Failures in a row tolerated before the player reports an error.
constexpr std::uint64_t kMaxRetries = 2;

}  // namespace

const char* ezvizStateName(ezviz::Stream::State state) {
  switch (state) {
    case ezviz::Stream::State::kDefault:
      return "kDefault";
    case ezviz::Stream::State::kLoading:
      return "kLoading";
    case ezviz::Stream::State::kPlaying:
      return "kPlaying";
    case ezviz::Stream::State::kStopped:
      return "kStopped";
    case ezviz::Stream::State::kError:
      return "kError";
  }
  // Reached by a value that is none of the enumerators. With no default case, compilers can still
  // warn when an enumerator is added and not named here.
  return "unknown";
}

EzvizPlayerStoreImpl::EzvizPlayerStoreImpl(ScreenshotService& screenshotService, EzvizService& ezvizService,
                                           EzvizStreamData data, AbstractStore* parent)
    : EzvizPlayerStore(parent),
      _data(std::move(data)),
      _screenshotService(screenshotService),
      _ezvizService(ezvizService),
      _receiver(std::make_shared<Receiver>()) {
  _receiver->store = this;
  setIsNativeRendering(true);
  // No picture passes through this store to be measured, so the shape stays 16 by 9.
  setAspectRatio(QSize(16, 9));
  qCDebug(third_party_player).noquote() << "Created EzvizPlayerStoreImpl with serial:" << QString::fromStdString(_data.serial);
}

EzvizPlayerStoreImpl::~EzvizPlayerStoreImpl() {
  {
    // Taking the mutex waits for a callback that is just queueing a call to this store; later
    // callbacks find null. The callbacks share ownership of the receiver, so its mutex outlives
    // the store.
    std::lock_guard lock(_receiver->mutex);
    _receiver->store = nullptr;
  }
  releaseStream();
}

void EzvizPlayerStoreImpl::play() {
  if (_renderTarget == 0) {
    _playPending = true;
    return;
  }
  _playPending = false;
  // Tells the reports of this stream from those of earlier ones. If attempt 1 has two failures
  // queued, the first makes play() start attempt 2, and the second, still carrying 1, is ignored
  // instead of using up another retry.
  const std::uint64_t attempt = ++_attempt;
  releaseStream();
  _stream = _ezvizService.createStream(_data.authAddr, _data.openAddr, _data.appId, _data.accessToken, _data.serial,
                                       _data.channel, _data.level, _data.code, _renderTarget);
  if (!_stream) {
    qCWarning(third_party_player).noquote() << "Failed to start Ezviz stream for serial:" << QString::fromStdString(_data.serial);
    Q_EMIT errorOccurred();
    return;
  }
  setPlaying(true);
  // Set before the stream is played, so that its first reports are not missed.
  _stream->setStateCallback([receiver = _receiver, attempt](ezviz::Stream::State state) {
    std::lock_guard lock(receiver->mutex);
    if (EzvizPlayerStoreImpl* store = receiver->store) {
      queueCall(store, [store, attempt, state] {
        if (attempt == store->_attempt) {
          store->onStateChanged(state);
        }
      });
    }
  });
  _stream->play();
}

void EzvizPlayerStoreImpl::pause() {
  setPlaying(false);
  releaseStream();
}

void EzvizPlayerStoreImpl::releaseStream() {
  if (_stream) {
    _stream->setStateCallback({});
    _stream.reset();
  }
}

void EzvizPlayerStoreImpl::setRenderTarget(quintptr handle) {
  if (handle == _renderTarget) {
    return;
  }
  _renderTarget = handle;
  if (isPlaying()) {
    // play() clears the flag again. With handle 0 it stays set past pause(), so the next real
    // handle resumes the picture. A change from one handle to another needs a new stream, as the
    // target is given at creation.
    _playPending = true;
    if (handle != 0) {
      play();
    } else {
      pause();
    }
  } else if (_playPending) {
    play();
  }
}

void EzvizPlayerStoreImpl::onStateChanged(ezviz::Stream::State state) {
  qCDebug(third_party_player) << "Ezviz stream state changed to" << ezvizStateName(state);
  switch (state) {
    case ezviz::Stream::State::kDefault:
      break;
    case ezviz::Stream::State::kLoading:
      setLoading(true);
      break;
    case ezviz::Stream::State::kPlaying:
      _retryCounter = 0;
      setLoading(false);
      break;
    case ezviz::Stream::State::kStopped:
    case ezviz::Stream::State::kError:
      // A report queued before pause() still carries the current attempt number and gets here;
      // restarting then would undo the pause.
      if (!isPlaying()) {
        break;
      }
      // Failures 1 and 2 restart the stream, and the third makes 3 > 2 and gives up. kPlaying sets
      // the count back to 0, so only failures with no playback in between add up.
      if (++_retryCounter > kMaxRetries) {
        _retryCounter = 0;
        pause();
        setLoading(false);
        Q_EMIT errorOccurred();
      } else {
        play();
      }
      break;
  }
}

void EzvizPlayerStoreImpl::prepareScreenshot(QString name) {
  if (!_stream) {
    qCWarning(third_party_player) << "No Ezviz stream to take a screenshot of";
    return;
  }
  Q_EMIT openScreenshotFileDialog(thirdPartyScreenshotPath(_screenshotService, *this, name, QStringLiteral("jpg")));
}

// Nothing was put aside: the stream takes the picture when it is saved, not when the dialog opens.
void EzvizPlayerStoreImpl::discardScreenshot() {}

void EzvizPlayerStoreImpl::saveScreenshot(const QUrl& fileUrl) {
  // The component writes where it is told: only a file on this machine.
  if (!fileUrl.isValid() || !fileUrl.isLocalFile() || !QFileInfo(fileUrl.toLocalFile()).isAbsolute() || !_stream) {
    return;
  }
  const QString path = QDir::toNativeSeparators(fileUrl.toLocalFile());
  if (!_stream->saveScreenshot(path.toStdString())) {
    qCWarning(third_party_player).noquote() << "Failed to save Ezviz screenshot to" << path;
    Q_EMIT screenshotFailed();
  }
  _screenshotService.updateDefaultSavePath(path);
}

}  // namespace desktop::videowall
