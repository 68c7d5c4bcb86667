/*
 * Writes a call's messages and its outcome to a logger, each entry carrying the name given at
 * construction. Message contents pass through RedactingMessagePrinter before they reach the
 * logger.
 */
#include "rpc_client/logging_rpc_client_observer.h"

#include "rpc_client/redacting_message_printer.h"
#include "rpc_client/status_code_name.h"

#include <init_logger.h>

#include <google/protobuf/message.h>
#include <grpcpp/support/status.h>
#include <spdlog/spdlog.h>

#include <utility>

namespace orvo::desktop::rpc {

LoggingRpcClientObserver::LoggingRpcClientObserver(std::string name)
    : LoggingRpcClientObserver(std::move(name), ::desktop::videowall::namedLogger("rpc_client"))
{
}

// The logger must not be null, because the callbacks use it without a check.
LoggingRpcClientObserver::LoggingRpcClientObserver(std::string name, std::shared_ptr<spdlog::logger> logger)
    : m_name(std::move(name)), m_logger(std::move(logger))
{
}

// The type name is logged beside the contents, so a message with no fields set still shows what
// was sent.
void LoggingRpcClientObserver::onMessageSent(const google::protobuf::Message& message)
{
    m_logger->info("Sending message: {}\n{} {}", m_name, message.GetTypeName(),
                   RedactingMessagePrinter::print(message));
}

void LoggingRpcClientObserver::onMessageReceived(const google::protobuf::Message& message)
{
    m_logger->info("Received message: {}\n{} {}", m_name, message.GetTypeName(),
                   RedactingMessagePrinter::print(message));
}

// A successful end is logged at info level, any other status at error level with its code's name
// and message.
void LoggingRpcClientObserver::onFinished(const grpc::Status& status)
{
    if (status.ok()) {
        m_logger->info("End: {}", m_name);
        return;
    }
    m_logger->error("Error: {} {} {}", m_name, statusCodeName(status.error_code()), status.error_message());
}

} // namespace orvo::desktop::rpc
