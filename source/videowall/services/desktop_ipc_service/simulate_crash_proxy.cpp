/*
 * Carries out a crash or freeze command directly in the handler, with no service behind it. A
 * crash never returns; a freeze, or any other type, ends with the call finished and no answer
 * written.
 */
#include "videowall/services/desktop_ipc_service/simulate_crash_proxy.h"

#include <spdlog/spdlog.h>

#include <QLoggingCategory>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcSimulateCrash, "simulate_crash")

using orvo::desktop::videowall::v1::ipc::SimulateCrashCommand;
using orvo::desktop::videowall::v1::ipc::VideowallRequest;

}  // namespace

SimulateCrashProxy::SimulateCrashProxy(QObject* parent) : ServiceProxy(parent) {}

int SimulateCrashProxy::requestCase() const { return VideowallRequest::kSimulateCrashCommand; }

boost::asio::awaitable<void> SimulateCrashProxy::onRequest(VideowallRequest& request,
                                                           std::shared_ptr<VideowallRequestStream> stream) {
  switch (request.simulate_crash_command().crash_type()) {
  case SimulateCrashCommand::CRASH:
    qCCritical(lcSimulateCrash) << "simulated crash requested by the desktop application";
    // abort() runs no destructors or exit handlers, so lines the loggers still buffer could be
    // lost without this.
    spdlog::shutdown();
    std::abort();
  case SimulateCrashCommand::FREEZE:
    // Blocks the main thread on purpose: the freeze is what the desktop application asked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(60000));
    break;
  default:
    break;
  }
  // After a freeze this is reached only once the 60 s sleep is over.
  co_await stream->finish();
}

}  // namespace desktop::videowall
