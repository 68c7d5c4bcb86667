#pragma once

#include <QString>
#include <QtLogging>

#include <vector>

namespace desktop::videowall::test {

// Records every Qt log message while it lives, instead of printing it.
class QtMessageCapture {
public:
  struct Message {
    QtMsgType type;
    QString category;
    QString text;
    bool operator==(const Message&) const = default;
  };

  QtMessageCapture();
  ~QtMessageCapture();
  QtMessageCapture(const QtMessageCapture&) = delete;
  QtMessageCapture& operator=(const QtMessageCapture&) = delete;

  const std::vector<Message>& messages() const;
  // Whether a message of this type and text was recorded.
  bool contains(QtMsgType type, const QString& text) const;

private:
  static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

  QtMessageHandler _previous = nullptr;
};

}  // namespace desktop::videowall::test
