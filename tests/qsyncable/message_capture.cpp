/*
 * Collects Qt's log messages through one file-wide pointer to the live capture; the handler that
 * was in place before is kept and put back at the end.
 */
#include "message_capture.h"

#include <utility>

#include <QString>

namespace {
MessageCapture* current = nullptr;
}

MessageCapture::MessageCapture() : m_previous(qInstallMessageHandler(&MessageCapture::handle)) {
    current = this;
}

MessageCapture::~MessageCapture() {
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

std::vector<std::string> MessageCapture::take() {
    return std::exchange(m_messages, {});
}

void MessageCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A std::string cannot be built from a null pointer, so a null category counts as empty and
    // its message is dropped.
    const std::string category = context.category ? context.category : "";
    if (type == QtDebugMsg || type == QtInfoMsg || (category != "qsyncable" && category != "qt.modeltest"))
        return;
    current->m_messages.push_back(category + ": " + message.toStdString());
}
