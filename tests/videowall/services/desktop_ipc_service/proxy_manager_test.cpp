/*
 * Sends requests through a ProxyManager, or straight to single service proxies, and compares what
 * happened with a journal of strings. TestProxy enters its name and FakeStream its writes and
 * finishes into the same vector, so a test sees both who got a request and how the call was
 * answered, in order. The handlers are coroutines, which run() drives to their end on an
 * io_context of their own. Further tests follow state and change signals from recording services
 * up to the manager, and the last one checks the configuration that DesktopIpcServiceImpl accepts.
 */
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"
#include "videowall/services/desktop_ipc_service/direct_export_service_proxy.h"
#include "videowall/services/desktop_ipc_service/door_bell_call_service_proxy.h"
#include "videowall/services/desktop_ipc_service/monitors_service_proxy.h"
#include "videowall/services/desktop_ipc_service/proxy_manager.h"
#include "videowall/services/desktop_ipc_service/user_settings_service_proxy.h"
#include "videowall/services/desktop_ipc_service/video_widget_ui_service_proxy.h"

#include "recording_services.h"

#include <videowall/support/qt_message_capture.h>

#include <rpc_client/grpc_status_exception.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/property_tree/ptree.hpp>

#include <qt_asio/execution_context.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallResponse;
using orvo::desktop::videowall::v1::ipc::VideowallState;

// A call that records what the proxy does with it, in order.
class FakeStream : public VideowallRequestStream {
public:
  explicit FakeStream(std::vector<std::string>& journal) : m_journal(journal) {}

  boost::asio::awaitable<void> start() override { co_return; }
  boost::asio::awaitable<bool> read(VideowallRequest&) override { co_return false; }
  // The entry is made before the result is known, so a write that reports failure is in the
  // journal too.
  boost::asio::awaitable<bool> write(const VideowallResponse& response) override {
    m_journal.push_back(response.has_empty() ? "write empty" : "write other");
    co_return writeSucceeds;
  }
  boost::asio::awaitable<void> finish() override {
    m_journal.push_back("finish");
    if (failFinish) {
      throw orvo::desktop::GrpcStatusException(grpc::Status(grpc::StatusCode::CANCELLED, "desktop went away"));
    }
    // This makes the function a coroutine, so the exception above is raised where the call is
    // awaited, not where it is made.
    co_return;
  }

  bool writeSucceeds = true;
  bool failFinish = false;

private:
  std::vector<std::string>& m_journal;
};

// Records which proxy got a request.
class TestProxy : public ServiceProxy {
public:
  // Starts without a parent; addProxy makes the manager its parent, and a QObject deletes its
  // children, so the tests may pass a bare new.
  TestProxy(int requestCase, std::string name, std::vector<std::string>& journal)
      : ServiceProxy(nullptr), m_case(requestCase), m_name(std::move(name)), m_journal(journal) {}

  int requestCase() const override { return m_case; }
  // Leaves the stream alone: a request that arrives here adds just the proxy's name to the
  // journal, with no write or finish.
  boost::asio::awaitable<void> onRequest(VideowallRequest&, std::shared_ptr<VideowallRequestStream>) override {
    m_journal.push_back(m_name);
    co_return;
  }

private:
  int m_case;
  std::string m_name;
  std::vector<std::string>& m_journal;
};

void run(boost::asio::awaitable<void> task) {
  boost::asio::io_context io;
  std::exception_ptr failure;
  // With a completion handler, an exception of the task arrives as its argument and does not come
  // out of io.run(). It is kept and rethrown after the run, or a failing task would look like one
  // that succeeded.
  boost::asio::co_spawn(io, std::move(task), [&](std::exception_ptr error) { failure = error; });
  io.run();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

VideowallRequest monitorsRequest() {
  VideowallRequest request;
  request.mutable_monitors_service_command()->mutable_highlight()->set_is_requested(true);
  return request;
}

class ProxyManagerTest : public testing::Test {
protected:
  // Declared first so that it is destroyed last: the stream and the proxies owned by the manager
  // hold references to it.
  std::vector<std::string> journal;
  ProxyManager manager;
  std::shared_ptr<FakeStream> stream = std::make_shared<FakeStream>(journal);
};

TEST_F(ProxyManagerTest, FirstRegisteredProxyOfTheCaseTakesTheRequest) {
  for (int requestCase = 1; requestCase <= 10; ++requestCase) {
    manager.addProxy(new TestProxy(requestCase, "proxy " + std::to_string(requestCase), journal));
  }
  // Case 4 now has two takers. The request below has that case, and the single entry "proxy 4"
  // shows that the later one is neither preferred nor called as well.
  manager.addProxy(new TestProxy(VideowallRequest::kVideoWidgetUiServiceCommand, "second of case 4", journal));
  VideowallRequest request;
  request.mutable_video_widget_ui_service_command()->mutable_close_window();
  run(manager.onRequest(request, stream));
  EXPECT_EQ(journal, std::vector<std::string>{"proxy 4"});
}

TEST_F(ProxyManagerTest, DeletedProxyIsSkippedAndNullIsIgnored) {
  auto* gone = new TestProxy(VideowallRequest::kMonitorsServiceCommand, "gone", journal);
  manager.addProxy(gone);
  manager.addProxy(nullptr);
  EXPECT_EQ(gone->parent(), &manager);
  // The manager still exists and is used below, so it must notice that a proxy was deleted behind
  // its back: both onRequest and getState would otherwise touch freed memory.
  delete gone;
  VideowallRequest request = monitorsRequest();
  run(manager.onRequest(request, stream));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(manager.getState().ByteSizeLong(), 0u);
}

TEST_F(ProxyManagerTest, EmptyRequestReachesNoProxyAndWithoutStreamNothingRuns) {
  manager.addProxy(new TestProxy(0, "case 0", journal));
  manager.addProxy(new TestProxy(VideowallRequest::kMonitorsServiceCommand, "monitors", journal));
  // With no command set, the request's case is 0, which is matched like any other number: it goes
  // to the proxy registered for 0 and not to the monitors one.
  VideowallRequest empty;
  run(manager.onRequest(empty, stream));
  EXPECT_EQ(journal, std::vector<std::string>{"case 0"});
  VideowallRequest request = monitorsRequest();
  // The monitors proxy would match this request, but without a stream it is not called; the
  // journal keeps just the entry from before.
  run(manager.onRequest(request, nullptr));
  EXPECT_EQ(journal, std::vector<std::string>{"case 0"});
}

// A command that reaches no proxy, one of a newer desktop application among them, is cancelled with one
// line that names its type and nothing of its content.
TEST_F(ProxyManagerTest, ACommandWithoutHandlerIsLoggedByItsTypeOnly) {
  manager.addProxy(new TestProxy(VideowallRequest::kMonitorsServiceCommand, "monitors", journal));
  struct Case {
    const char* name;
    // Built with an explicit length because the first value ends in a zero byte, which a string
    // made from the literal alone would lose.
    std::string bytes;
    // The number the log line must show. For 200 it cannot come from the request's case, which is
    // 0 there: parsing keeps a field it does not know among the unknown fields.
    int type;
  };
  // Field 4 (the video-widget command) holding a close command; field 200, unknown here, holding text.
  const Case cases[] = {
      {"known type without proxy", std::string("\x22\x02\x12\x00", 4), 4},
      {"unknown type", std::string("\xc2\x0c\x06s3cr3t", 9), 200},
  };
  for (const Case& command : cases) {
    SCOPED_TRACE(command.name);
    VideowallRequest request;
    ASSERT_TRUE(request.ParseFromString(command.bytes));
    // A new capture for each command, so the count of 1 below covers this command's messages
    // alone. As the whole text is compared, nothing of the content can be in it.
    test::QtMessageCapture capture;
    run(manager.onRequest(request, stream));
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(capture.messages().size(), 1u);
    const test::QtMessageCapture::Message& line = capture.messages().front();
    EXPECT_EQ(line.type, QtWarningMsg);
    EXPECT_EQ(line.category, "desktop_ipc_service");
    EXPECT_EQ(line.text, QStringLiteral("Desktop command of type %1 has no handler: cancelled").arg(command.type));
  }
}

TEST_F(ProxyManagerTest, StateComesFromMonitorsAndExportsAndTheirSignalsReachTheManager) {
  // The services are locals and go before the fixture's manager, so their proxies outlive them at
  // the end of the test.
  test::RecordingMonitorsService monitors(nullptr);
  test::RecordingDirectExportService exports(nullptr);
  manager.addProxy(new MonitorsServiceProxy(&monitors, nullptr));
  manager.addProxy(new DirectExportServiceProxy(&exports, nullptr));
  // Made after the proxies are added, so it counts just the three setter calls below, one change
  // each.
  QSignalSpy changes(&manager, &ProxyManager::stateChanged);

  EXPECT_EQ(manager.getState().ByteSizeLong(), 0u);
  monitors.setMonitors({{"1", true, "DELL U2720Q", false}, {"2", false, "", false}});
  exports.setRunning(true);
  monitors.setHighlightRequested(true);
  EXPECT_EQ(changes.count(), 3);

  const VideowallState state = manager.getState();
  EXPECT_TRUE(state.has_running_exports());
  EXPECT_TRUE(state.monitors_highlight_enabled());
  ASSERT_EQ(state.monitors_size(), 2);
  EXPECT_EQ(state.monitors(0).id(), "1");
  EXPECT_EQ(state.monitors(0).name(), "DELL U2720Q");
  EXPECT_TRUE(state.monitors(0).is_window_opened());
  EXPECT_FALSE(state.monitors(1).has_unsaved_changes());

  // Replacing the list, here two monitors by one, leaves the highlight off. That is why the first
  // list was set before the highlight was requested.
  monitors.setMonitors({{"1", true, "DELL U2720Q", false}});
  EXPECT_FALSE(manager.getState().monitors_highlight_enabled());
}

TEST_F(ProxyManagerTest, ProxiesOfAGoneServiceFillNothingAndAnswerAsTheirKindDoes) {
  auto monitors = std::make_unique<test::RecordingMonitorsService>(nullptr);
  auto exports = std::make_unique<test::RecordingDirectExportService>(nullptr);
  auto doorbell = std::make_unique<test::RecordingDoorbellCallService>(nullptr);
  auto settings = std::make_unique<test::RecordingUserSettingsService>(nullptr);
  auto widget = std::make_unique<test::RecordingVideoWidgetUIService>(nullptr);
  MonitorsServiceProxy monitorsProxy(monitors.get(), nullptr);
  DirectExportServiceProxy exportsProxy(exports.get(), nullptr);
  DoorBellCallServiceProxy doorbellProxy(doorbell.get(), nullptr);
  UserSettingsServiceProxy settingsProxy(settings.get(), nullptr);
  VideoWidgetUIServiceProxy widgetProxy(widget.get(), nullptr);
  // The proxies are still alive and were given plain pointers, so from here on each has to detect
  // that its service is gone.
  monitors.reset();
  exports.reset();
  doorbell.reset();
  settings.reset();
  widget.reset();

  VideowallState state;
  monitorsProxy.fillState(state);
  exportsProxy.fillState(state);
  EXPECT_EQ(state.ByteSizeLong(), 0u);

  struct Case {
    ServiceProxy* proxy;
    VideowallRequest request;
    std::vector<std::string> expected;
  };
  VideowallRequest exportRequest;
  exportRequest.mutable_direct_export_service_command()->mutable_cancel_direct_archive_exports();
  VideowallRequest doorbellRequest;
  doorbellRequest.mutable_doorbell_call_service_command()->mutable_incoming_call()->set_space_id("s");
  VideowallRequest settingsRequest;
  settingsRequest.mutable_user_settings_service_command()->mutable_set_user_settings()->set_locale("de");
  VideowallRequest widgetRequest;
  widgetRequest.mutable_video_widget_ui_service_command()->mutable_close_window();
  // Without a service, the exports and doorbell proxies still write an empty answer before they
  // finish, while the other three only finish. In no case may the call be left open.
  std::vector<Case> cases = {
      {&monitorsProxy, monitorsRequest(), {"finish"}},
      {&exportsProxy, exportRequest, {"write empty", "finish"}},
      {&doorbellProxy, doorbellRequest, {"write empty", "finish"}},
      {&settingsProxy, settingsRequest, {"finish"}},
      {&widgetProxy, widgetRequest, {"finish"}},
  };
  for (Case& c : cases) {
    // All the streams share one journal, so entries of the previous proxy would spoil the
    // comparison.
    journal.clear();
    run(c.proxy->onRequest(c.request, std::make_shared<FakeStream>(journal)));
    EXPECT_EQ(journal, c.expected) << c.proxy->metaObject()->className();
  }
}

TEST_F(ProxyManagerTest, FailedFinishLeavesTheHandlerAfterTheServiceCallAndTheAnswer) {
  test::RecordingMonitorsService monitors(nullptr);
  MonitorsServiceProxy proxy(&monitors, nullptr);
  stream->failFinish = true;
  // Both steps fail: the write reports false, yet finish must still be called, and the exception
  // from finish must leave onRequest unswallowed, to be rethrown by run().
  stream->writeSucceeds = false;
  VideowallRequest request = monitorsRequest();
  EXPECT_THROW(run(proxy.onRequest(request, stream)), orvo::desktop::GrpcStatusException);
  EXPECT_EQ(journal, (std::vector<std::string>{"write empty", "finish"}));
  EXPECT_TRUE(monitors.isHighlightActive() == false);
}

TEST_F(ProxyManagerTest, BrokenPreconditionOfTheMonitorsProxyEndsItUnanswered) {
  test::RecordingMonitorsService monitors(nullptr);
  MonitorsServiceProxy proxy(&monitors, nullptr);
  VideowallRequest wrongCase;
  wrongCase.mutable_direct_export_service_command();
  // Calls the proxy directly, past the manager's choice by case, so the proxy's own check is what
  // stops a foreign command. It returns without an exception, which run() would pass on, and
  // without finishing the stream.
  run(proxy.onRequest(wrongCase, stream));
  VideowallRequest request = monitorsRequest();
  // The request is a valid one this time, so the null stream is the only thing that can stop it.
  run(proxy.onRequest(request, nullptr));
  EXPECT_TRUE(journal.empty());
}

TEST(DesktopIpcServiceImplTest, InitNeedsTheNumberOfCalls) {
  // QCoreApplication keeps references to argc and argv, so they are declared before it and outlive
  // it.
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  QtAsio::ExecutionContext context(QThread::currentThread());
  DesktopIpcServiceImpl link(nullptr);
  boost::property_tree::ptree configuration;
  // The same link is tried three times: with the key absent, with text that is no number, and with
  // 16. A failed init must therefore leave it fit for another.
  EXPECT_ANY_THROW(link.init(configuration));
  configuration.put("desktop_ipc_service.concurrent_calls_amount", "many");
  EXPECT_ANY_THROW(link.init(configuration));
  configuration.put("desktop_ipc_service.concurrent_calls_amount", "16");
  EXPECT_NO_THROW(link.init(configuration));
  // A successful init alone does not count as a connection.
  EXPECT_FALSE(link.isConnected());
}

}  // namespace
}  // namespace desktop::videowall
