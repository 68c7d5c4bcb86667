/*
 * Runs a gRPC event loop on its own thread and follows the connectivity of the current channel.
 * setChannel starts a coroutine on the owner's executor; it waits for state changes through the
 * event loop and passes them to setConnected, which calls the owner back. The flag and the channel
 * have no lock, so the owner's calls and that executor must share one thread.
 */
#include "rpc_client/grpc_client.h"

#include <coro_utils/spawn.h>

#include <agrpc/notify_on_state_change.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <grpcpp/channel.h>
#include <grpcpp/completion_queue.h>
#include <spdlog/spdlog.h>

#include <array>
#include <chrono>
#include <exception>
#include <string_view>
#include <tuple>
#include <utility>

namespace orvo::desktop::rpc {
namespace {

// The watch polls a channel that stays in one state this often.
constexpr std::chrono::seconds kStatePollInterval{60};

// The names stand in the order of gRPC's enum values: state 2 gives GRPC_CHANNEL_READY, while a
// value of 5 or more gives an empty view.
std::string_view stateName(grpc_connectivity_state state)
{
    static constexpr std::array<std::string_view, 5> names = {"GRPC_CHANNEL_IDLE", "GRPC_CHANNEL_CONNECTING",
                                                              "GRPC_CHANNEL_READY", "GRPC_CHANNEL_TRANSIENT_FAILURE",
                                                              "GRPC_CHANNEL_SHUTDOWN"};
    const auto index = static_cast<std::size_t>(state);
    return index < names.size() ? names[index] : std::string_view{};
}

} // namespace

GrpcClient::GrpcClient(std::shared_ptr<spdlog::logger> logger, std::function<void(bool)> callback,
                       boost::asio::any_io_executor executor)
    : m_callback(std::move(callback)),
      m_context(std::make_unique<grpc::CompletionQueue>(), 1),
      m_workGuard(m_context.get_executor()),
      m_logger(std::move(logger)),
      m_executor(std::move(executor))
{
    if (!m_callback || !m_executor || !m_logger) {
        std::terminate();
    }
    // Started in the body, when all members are initialised, because the loop uses the context and
    // the logger at once. The work guard keeps run() from returning while no call is pending.
    m_thread = std::thread([this] {
        try {
            m_context.run();
        } catch (const std::exception& error) {
            m_logger->critical("ev loop exception {}", error.what());
            // Flushed by hand, since terminate would lose lines the logger still buffers.
            m_logger->flush();
            std::terminate();
        } catch (...) {
            m_logger->critical("ev loop unknown exception");
            m_logger->flush();
            std::terminate();
        }
    });
}

GrpcClient::~GrpcClient()
{
    m_channel.reset();
    // The callback runs directly on the destroying thread, so whatever it uses must still exist
    // here.
    setConnected(false);
    stop();
}

void GrpcClient::stop()
{
    m_workGuard.reset();
    m_context.stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void GrpcClient::setChannel(std::shared_ptr<grpc::Channel> channel)
{
    m_channel = std::move(channel);
    // Set directly rather than through setConnected, so no loss is reported. If the old channel
    // was connected, the callback gets true again once the new one is ready, with no false in
    // between.
    m_connected = false;
    m_watch.cancel();
    if (m_channel) {
        m_watch = CoroUtils::spawn(m_executor, stateNotify());
    }
}

std::shared_ptr<grpc::Channel> GrpcClient::channel() const { return m_channel; }

agrpc::GrpcContext& GrpcClient::context() { return m_context; }

bool GrpcClient::isConnected() const { return m_connected; }

void GrpcClient::setConnected(bool connected)
{
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    m_callback(connected);
}

boost::asio::awaitable<void> GrpcClient::stateNotify()
{
    // Starting from idle matches the cleared flag, so a new channel that is still idle is neither
    // logged nor reported.
    grpc_connectivity_state last = GRPC_CHANNEL_IDLE;
    for (;;) {
        // The local copy keeps this channel alive during the wait, even if setChannel replaces the
        // member meanwhile.
        const std::shared_ptr<grpc::Channel> channel = m_channel;
        if (!channel) {
            std::terminate();
        }
        // Passing true asks an idle channel to connect; without it the channel could stay idle
        // until a call is made.
        const grpc_connectivity_state state = channel->GetState(true);
        if (state != last) {
            m_logger->debug("channel state {}", stateName(state));
            if (state == GRPC_CHANNEL_READY) {
                setConnected(true);
            } else if (state == GRPC_CHANNEL_SHUTDOWN) {
                co_return;
            } else {
                // Connecting, ready, transient failure, connecting yields just two callbacks, true
                // and then false, as setConnected ignores repeats.
                setConnected(false);
            }
        }
        last = state;
        // Changed or timed out: either way the state is read again.
        const boost::system::error_code error = std::get<0>(co_await agrpc::notify_on_state_change(
            m_context, channel, last, std::chrono::system_clock::now() + kStatePollInterval,
            boost::asio::as_tuple(boost::asio::use_awaitable)));
        if (error == boost::asio::error::operation_aborted) {
            co_return;
        }
    }
}

} // namespace orvo::desktop::rpc
