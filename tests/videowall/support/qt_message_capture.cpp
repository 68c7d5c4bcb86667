#include "qt_message_capture.h"

namespace desktop::videowall::test {

namespace {
// Qt's handler is a plain function; one capture at a time is enough for a test.
std::vector<QtMessageCapture::Message> recorded;
}  // namespace

QtMessageCapture::QtMessageCapture() {
  recorded.clear();
  _previous = qInstallMessageHandler(&QtMessageCapture::handler);
}

QtMessageCapture::~QtMessageCapture() {
  qInstallMessageHandler(_previous);
}

const std::vector<QtMessageCapture::Message>& QtMessageCapture::messages() const {
  return recorded;
}

void QtMessageCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  recorded.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

}  // namespace desktop::videowall::test
