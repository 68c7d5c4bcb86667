/*
 * Sends JPEG bytes to Qt's global thread pool for decoding and suspends the calling coroutine
 * until the picture has been posted back to its own executor.
 */
#include "videowall/services/channel_preview_service/picture_off_the_main_thread.h"

#include <bounded_picture/bounded_picture.h>
#include <coro_utils/event.h>
#include <qt_asio/pool_task.h>

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QByteArray>
#include <QThreadPool>

#include <memory>

namespace desktop::videowall {

namespace {

// Shared between one caller and the decode it waits for.
struct DecodeState {
  CoroUtils::Event event;
  QImage picture;
};

}  // namespace

boost::asio::awaitable<QImage> pictureOffTheMainThread(const std::string& jpeg) {
  const auto executor = co_await boost::asio::this_coro::executor;
  auto state = std::make_shared<DecodeState>();
  // The bytes are copied and the state is held weakly, so the task depends on neither the caller's
  // string nor its coroutine frame.
  QThreadPool::globalInstance()->start(QtAsio::Internal::PoolTask(
      [executor, weak = std::weak_ptr<DecodeState>(state),
       bytes = QByteArray(jpeg.data(), static_cast<qsizetype>(jpeg.size()))] {
        QImage picture = bounded_picture::decode(bytes, bounded_picture::kMaxPicturePixels, "JPEG");
        boost::asio::post(executor, [weak, picture = std::move(picture)]() mutable {
          if (const std::shared_ptr<DecodeState> target = weak.lock()) {
            // Stored before the event is set, as the woken caller moves the picture out.
            target->picture = std::move(picture);
            target->event.set();
          }
        });
      }));
  co_await state->event.wait(executor, boost::asio::use_awaitable);
  co_return std::move(state->picture);
}

}  // namespace desktop::videowall
