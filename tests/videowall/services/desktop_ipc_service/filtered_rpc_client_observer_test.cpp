/*
 * Feeds messages and call ends to a FilteredRpcClientObserver and searches the text it logs, then
 * checks the LogRateLimiter alone. The fixture's logger writes into a string stream, where the
 * text of a test piles up until it is cleared. A preview leaves no line when sent but does when
 * received. Failing ends are thinned by real time, while the limiter test passes in its own time
 * points and needs no waiting.
 */
#include "orvo/desktop/videowall/v1/ipc/service.pb.h"

#include <videowall/services/desktop_ipc_service/filtered_rpc_client_observer.h>
#include <log_rate_limiter/log_rate_limiter.h>

#include <grpcpp/support/status.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <string>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::ipc::OpenSpaceRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;

class FilteredRpcClientObserverTest : public testing::Test {
protected:
    std::string logged()
    {
        logger->flush();
        return out.str();
    }

    // Must stay declared before the logger, whose sink keeps a reference to this stream: members
    // are built in this order and destroyed in reverse.
    std::ostringstream out;
    std::shared_ptr<spdlog::logger> logger =
        std::make_shared<spdlog::logger>("ipc_client_capture", std::make_shared<spdlog::sinks::ostream_sink_st>(out));
    FilteredRpcClientObserver observer{"orvo.desktop.videowall.v1.ipc.VideowallService", logger};
};

TEST_F(FilteredRpcClientObserverTest, SendsPreviewsAndLiveFramesUnloggedAndEverythingElseLogged)
{
    struct Case {
        std::string name;
        std::function<void(VideowallResponse&)> fill;
        bool logged;
    };
    // A mutable_ call alone selects the response's case, even with no field filled in. Having no
    // case at all is no reason to hold a response back.
    const Case cases[] = {
        {"channel preview", [](VideowallResponse& r) { r.mutable_channel_preview_service_response(); }, false},
        {"live stream",
         [](VideowallResponse& r) { r.mutable_live_stream_service_response()->set_is_edge_sleeping(true); }, false},
        {"empty", [](VideowallResponse& r) { r.mutable_empty(); }, true},
        {"no case", [](VideowallResponse&) {}, true},
    };
    for (const Case& sent : cases) {
        // Without this, the line logged for "empty" would still be found for "no case", which
        // would then pass even if nothing was logged.
        out.str({});
        VideowallResponse response;
        sent.fill(response);
        observer.onMessageSent(response);
        EXPECT_EQ(logged().find("Sending message: orvo.desktop.videowall.v1.ipc.VideowallService") != std::string::npos,
                  sent.logged)
            << sent.name;
    }
}

TEST_F(FilteredRpcClientObserverTest, LogsOtherMessagesReceivedMessagesAndStatusesAsTheLoggingObserver)
{
    OpenSpaceRequest request;
    request.set_space_id("space-1");
    observer.onMessageSent(request);
    VideowallResponse preview;
    preview.mutable_channel_preview_service_response();
    observer.onMessageReceived(preview);
    observer.onFinished(grpc::Status(grpc::StatusCode::CANCELLED, "gone"));
    const std::string text = logged();
    EXPECT_NE(text.find("orvo.desktop.videowall.v1.ipc.OpenSpaceRequest space_id: \"space-1\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("Received message: orvo.desktop.videowall.v1.ipc.VideowallService\n"
                        "orvo.desktop.videowall.v1.ipc.VideowallResponse channel_preview_service_response {"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Error: orvo.desktop.videowall.v1.ipc.VideowallService CANCELLED gone"), std::string::npos)
        << text;
}

// While the desktop application is away, or its address is malformed, each of the link's calls fails
// over and over: one end a second of each failing status reaches the log, and every successful end.
TEST_F(FilteredRpcClientObserverTest, LogsOneEndASecondOfEachFailure)
{
    const auto count = [](const std::string& text, const std::string& part) {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    };
    // The failures are interleaved to show that each status has its own limit: with a shared one,
    // UNAVAILABLE would take the only line and the other two counts would be 0. The loop has to
    // end within a second, or a further line of each may come through.
    for (int i = 0; i < 128; ++i) {
        observer.onFinished(grpc::Status(grpc::StatusCode::UNAVAILABLE, "away"));
        observer.onFinished(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "malformed"));
        observer.onFinished(grpc::Status(grpc::StatusCode::INTERNAL, "broken"));
        observer.onFinished(grpc::Status::OK);
    }
    const std::string text = logged();
    EXPECT_EQ(count(text, "UNAVAILABLE away"), 1u) << text;
    EXPECT_EQ(count(text, "INVALID_ARGUMENT malformed"), 1u) << text;
    EXPECT_EQ(count(text, "INTERNAL broken"), 1u) << text;
    EXPECT_EQ(count(text, "End: orvo.desktop.videowall.v1.ipc.VideowallService"), 128u) << text;
}

TEST(LogRateLimiter, LetsOneLineThroughAPeriodAndCountsTheRest)
{
    using namespace std::chrono_literals;
    orvo::desktop::utils::LogRateLimiter limiter(1s);
    const orvo::desktop::utils::LogRateLimiter::Clock::time_point start{};
    const struct {
        std::chrono::milliseconds at;
        // Empty when the line is held back, otherwise the number of lines held back since the last
        // one let through.
        std::optional<long> expected;
    } cases[] = {
        {0ms, 0},        {1ms, std::nullopt}, {999ms, std::nullopt}, {1000ms, 2},
        {1500ms, std::nullopt}, {1999ms, std::nullopt}, {2000ms, 2}, {5000ms, 0},
    };
    // One limiter serves all rows, so their order matters. The lines at 1 and 999 ms are reported
    // as 2 at exactly 1000 ms, those at 1500 and 1999 ms as 2 at 2000 ms; the idle time up to 5000
    // ms adds nothing, hence 0.
    for (const auto& [at, expected] : cases) {
        EXPECT_EQ(limiter.allow(start + at), expected) << at.count() << " ms";
    }
}

} // namespace
} // namespace desktop::videowall
