#include "qt_message_capture.h"

#include <mutex>

namespace desktop::videowall::test {

namespace {
// Qt's handler is a plain function; one capture at a time is enough for a test.
std::vector<QtMessageCapture::Message> recorded;
// Messages may come from worker threads; taking the lock to read orders the reader after them.
std::mutex recordedMutex;
}  // namespace

QtMessageCapture::QtMessageCapture() {
  std::lock_guard lock(recordedMutex);
  recorded.clear();
  _previous = qInstallMessageHandler(&QtMessageCapture::handler);
}

QtMessageCapture::~QtMessageCapture() {
  qInstallMessageHandler(_previous);
  // The messages go with the capture, under the lock: the exit that destroys the list then comes
  // after every worker thread's message, also one from a thread nobody joined.
  std::lock_guard lock(recordedMutex);
  recorded.clear();
}

const std::vector<QtMessageCapture::Message>& QtMessageCapture::messages() const {
  std::lock_guard lock(recordedMutex);
  return recorded;
}

bool QtMessageCapture::contains(QtMsgType type, const QString& text) const {
  std::lock_guard lock(recordedMutex);
  for (const Message& message : recorded) {
    if (message.type == type && message.text == text) {
      return true;
    }
  }
  return false;
}

void QtMessageCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::lock_guard lock(recordedMutex);
  recorded.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

}  // namespace desktop::videowall::test
