/*
 * Checks that the channel PTZ service sends each operation to its own cloud method, hands back the
 * whole answer and throws when the call itself fails. A table turns the differently typed member
 * functions into entries of one shape that return text, so one loop can cover them. A test gives
 * the service the channel of a scripted cloud, runs entries through the fixture and compares both
 * the text and the calls the cloud recorded. Some tests pick entries by position, so the order of
 * the table is part of what they rely on.
 */
#include <scripted_cloud_test.h>
#include <videowall/services/channel_ptz_service/channel_ptz_service_impl.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::ScriptedCloud;

// One operation: the cloud method it must reach and what it returns, as text.
struct Operation {
  std::string name;
  QString method;
  // Returns the response as text, which hides its type. Entries with different request and
  // response messages can thus sit in one vector.
  std::function<boost::asio::awaitable<std::string>(ChannelPtzService&)> call;
};

// The same identity in every request; the home requests carry the space in their locator.
template <typename Request>
Request request() {
  Request request;
  // Chosen at compile time by whether the message has a space locator. The other branch is not
  // instantiated, so a home request needs no set_space_id and a preset request needs no locator.
  if constexpr (requires { request.mutable_space_locator(); }) {
    request.mutable_space_locator()->set_space_id("space");
  } else {
    request.set_space_id("space");
  }
  request.set_video_edge_id("edge");
  request.set_channel_id("7");
  return request;
}

template <typename Request, auto Member>
Operation operation(std::string name, QString method) {
  // Member is a template argument, so the lambda captures nothing. This matters for a coroutine:
  // captures live in the lambda object, not in the coroutine frame, and would be lost if that
  // object went away first.
  return {std::move(name), std::move(method), [](ChannelPtzService& service) -> boost::asio::awaitable<std::string> {
            // A local of the coroutine, so it stays alive in the frame until the awaited call is
            // over, even if the service takes the request by reference.
            const Request sent = request<Request>();
            const auto response = co_await (service.*Member)(sent);
            co_return response.ShortDebugString();
          }};
}

// Tests use position 4 for setPreset and 6 for getPresets, and the expected answers below are
// listed in this order too. A new operation belongs at the end, together with its expected answer.
std::vector<Operation> operations() {
  using S = ChannelPtzService;
  return {
      operation<S::SetHomeRequest, &S::setHomePosition>("setHomePosition", "ChannelPtzService/setHome"),
      operation<S::GoHomeRequest, &S::goHomePosition>("goHomePosition", "ChannelPtzService/goToHome"),
      operation<S::AddPresetRequest, &S::addPreset>("addPreset", "AddVideoEdgeChannelPtzPresetService/execute"),
      operation<S::RemovePresetRequest, &S::removePreset>("removePreset",
                                                           "RemoveVideoEdgeChannelPtzPresetService/execute"),
      operation<S::SetPresetRequest, &S::setPreset>("setPreset", "SetVideoEdgeChannelPtzPresetService/execute"),
      operation<S::GoToPresetRequest, &S::goToPreset>("goToPreset", "GoToVideoEdgeChannelPtzPresetService/execute"),
      operation<S::GetPresetsRequest, &S::getPresets>("getPresets", "GetVideoEdgeChannelPtzPresetsService/execute"),
      operation<S::AutofocusRequest, &S::triggerAutoFocus>("triggerAutoFocus",
                                                            "TriggerVideoEdgeChannelPtzAutofocusService/execute"),
  };
}

class ChannelPtzServiceImplTest : public test::ScriptedCloudTest {
protected:
  // The coroutine writes to a local through a reference, so this depends on runOnMain returning
  // only when the coroutine has ended. An exception from the service leaves through here, which
  // the error tests use.
  std::string run(const Operation& operation) {
    std::string answer;
    runOnMain([&]() -> boost::asio::awaitable<void> { answer = co_await operation.call(service); });
    return answer;
  }

  void expectChannelNotSet(const Operation& operation) {
    SCOPED_TRACE(operation.name);
    try {
      run(operation);
      // Reached only when nothing was thrown. An exception of an unrelated type passes the catch
      // below and fails the test in its own way.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Channel is not set");
    }
  }

  ChannelPtzServiceImpl service{cloud.context(), nullptr};
};

TEST_F(ChannelPtzServiceImplTest, EachOperationReachesItsOwnCloudMethodAndReturnsTheWholeAnswer) {
  // Successes and failures are mixed on purpose of the check: a failure inside an answer is an
  // ordinary return value for the service, and only the caller interprets it.
  ScriptedCloud fake({
      "--answer", "ChannelPtzService/setHome=success {}",
      "--answer", "ChannelPtzService/goToHome=failure { video_edge_is_offline {} }",
      "--answer", "AddVideoEdgeChannelPtzPresetService=failure { presets_limit_exceeded {} }",
      "--answer", "RemoveVideoEdgeChannelPtzPresetService=success { presets { id: \"p2\" name: \"Gate\" } }",
      "--answer", "SetVideoEdgeChannelPtzPresetService=failure { preset_not_found {} }",
      "--answer", "GoToVideoEdgeChannelPtzPresetService=success {}",
      "--answer", "GetVideoEdgeChannelPtzPresetsService=success { presets { id: \"p1\" types: PTZ_PRESET_TYPE_AUTOFOCUS } }",
      "--answer", "TriggerVideoEdgeChannelPtzAutofocusService=failure { ptz_operation_failed {} }",
  });
  service.setChannel(fake.channel());

  const std::vector<std::string> expected = {
      "success { }",
      "failure { video_edge_is_offline { } }",
      "failure { presets_limit_exceeded { } }",
      "success { presets { id: \"p2\" name: \"Gate\" } }",
      "failure { preset_not_found { } }",
      "success { }",
      "success { presets { id: \"p1\" types: PTZ_PRESET_TYPE_AUTOFOCUS } }",
      "failure { ptz_operation_failed { } }",
  };
  const auto table = operations();
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    EXPECT_EQ(run(table[i]), expected[i]);
    // Checked after each run, so a call sent to the wrong method is reported under the name of its
    // operation.
    ASSERT_TRUE(waitFor([&] { return fake.events("call", table[i].method).size() == 1; }));
  }
  // With one call per method already seen, an equal total shows that no operation made an extra
  // call elsewhere.
  EXPECT_EQ(fake.events("call").size(), table.size());
  // The identity arrives as given: space, video edge and channel in their own fields.
  const auto add = requestOf<ChannelPtzService::AddPresetRequest>(
      fake.events("call", "AddVideoEdgeChannelPtzPresetService/execute").front());
  EXPECT_EQ(add.ShortDebugString(), "space_id: \"space\" video_edge_id: \"edge\" channel_id: \"7\"");
  const auto home = requestOf<ChannelPtzService::SetHomeRequest>(fake.events("call", "ChannelPtzService/setHome").front());
  EXPECT_EQ(home.space_locator().space_id(), "space");
}

TEST_F(ChannelPtzServiceImplTest, WithoutAChannelEveryOperationFailsAndNothingIsSent) {
  ScriptedCloud fake;
  for (const Operation& operation : operations()) {
    expectChannelNotSet(operation);
  }
  // A channel that came and went.
  service.setChannel(fake.channel());
  // Setting null has to bring back the same error as having had no channel at all, instead of
  // leaving the old one in use.
  service.setChannel(nullptr);
  for (const Operation& operation : operations()) {
    expectChannelNotSet(operation);
  }
  // Gives a stray call time to reach the cloud before the record is checked for being empty.
  spin(std::chrono::milliseconds(200));
  EXPECT_TRUE(fake.events("call").empty());
}

TEST_F(ChannelPtzServiceImplTest, ACallInFlightCompletesOnTheChannelItStartedWith) {
  ScriptedCloud first({"--answer", "GetVideoEdgeChannelPtzPresetsService=success { presets { id: \"first\" } }",
                       "--delay", "GetVideoEdgeChannelPtzPresetsService=400"});
  ScriptedCloud second({"--answer", "GetVideoEdgeChannelPtzPresetsService=success { presets { id: \"second\" } }"});
  service.setChannel(first.channel());
  // Kept as a named local because the coroutine below refers to it while it is suspended.
  const Operation get = operations()[6];

  std::string inFlight;
  bool done = false;
  auto handle = spawnOnMain([&]() -> boost::asio::awaitable<void> {
    inFlight = co_await get.call(service);
    done = true;
  });
  // The first cloud must have the call before the channel is switched. Its 400 ms delay then holds
  // the answer back while the second call is made.
  ASSERT_TRUE(waitFor([&] { return first.events("call").size() == 1; }));
  service.setChannel(second.channel());
  // The new channel serves calls that start after the switch, while the open one still gets
  // "first" from the old cloud.
  EXPECT_EQ(run(get), "success { presets { id: \"second\" } }");
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_EQ(inFlight, "success { presets { id: \"first\" } }");
  EXPECT_EQ(first.events("call").size(), 1u);
  EXPECT_EQ(second.events("call").size(), 1u);
}

// A failed gRPC status is thrown with the status inside, so a caller can tell it from a failure
// that the cloud put in its answer, which is returned.
TEST_F(ChannelPtzServiceImplTest, AStatusOtherThanOkIsRaised) {
  ScriptedCloud fake({"--answer", "SetVideoEdgeChannelPtzPresetService=status:UNAVAILABLE"});
  service.setChannel(fake.channel());
  try {
    run(operations()[4]);
    ADD_FAILURE() << "no error";
  } catch (const orvo::desktop::GrpcStatusException& error) {
    EXPECT_EQ(error.status().error_code(), grpc::StatusCode::UNAVAILABLE);
  }
}

}  // namespace
}  // namespace desktop::videowall
