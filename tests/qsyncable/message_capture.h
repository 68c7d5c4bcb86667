#pragma once

#include <string>
#include <vector>

#include <QtMessageHandler>

// Collects the warnings of the model and of Qt's model tester while it lives, so that a test can
// tell expected warnings from faults. Other categories are left out: the tester's first run touches
// image types that a Core-only program lacks, and says so on the default category.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const std::vector<std::string>& messages() const { return m_messages; }
    // Returns the messages collected so far and forgets them.
    std::vector<std::string> take();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    std::vector<std::string> m_messages;
    QtMessageHandler m_previous;
};
