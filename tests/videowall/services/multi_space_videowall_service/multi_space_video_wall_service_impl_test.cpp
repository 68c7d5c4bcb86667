/*
 * Tests the multi-space video-wall service end to end: a real cloud service and stream factory
 * speak gRPC to a fake cloud in a child process. A test connects the service, subscribes to
 * channels by paths such as "s1/e1/c1" (space, video edge, channel), waits for the request at the
 * fake, has it send a message and then checks state, record and signals. The wait comes before the
 * send because the fake answers on its newest call. Results arrive on the main thread while
 * waitFor or spin runs; one helper instead blocks that thread to keep results queued.
 */
#include "fake_video_wall_cloud.h"
#include "video_wall_messages.h"

#include <main_thread_test.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h>
#include <videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h>

#include <v2/common/video/privacy/channel_permission.pb.h>
#include <v2/common/video/videoedge/video_edge.pb.h>
#include <v3/hx27svc/commonmodels/company/employee_access_right.pb.h>

#include <agrpc/grpc_context.h>

#include <boost/asio/post.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/client_interceptor.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using test::reference;
using test::textOf;
using State = PlayerStateClass::PlayerState;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;
namespace company = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::company;
namespace videoedge = systems::orvo::api::desktop::v2::common::video::videoedge;

// What one subscription reported: "updated" and "state N", in order.
struct SubscriptionLog {
  // The connections capture this and have no context object to end them, so a log must stay in
  // place, neither copied nor moved, for as long as its subscription may still signal.
  explicit SubscriptionLog(MultiSpaceVideoWallSubscription& subscription) {
    QObject::connect(&subscription, &MultiSpaceVideoWallSubscription::updated,
                     [this] { entries.push_back("updated"); });
    // The number is the enum's value: a loaded channel is logged as "state 1", a removed one as
    // "state 3".
    QObject::connect(&subscription, &MultiSpaceVideoWallSubscription::stateChanged,
                     [this](State state) { entries.push_back("state " + std::to_string(static_cast<int>(state))); });
  }

  std::vector<std::string> entries;
};

// Counts the messages that calls on its channels have received, once each message's completion has
// been handed on: the count moves in work posted to the gRPC thread while it finishes the message, so
// that work runs after the completion went to the main thread's queue.
class ReceiptCounter {
public:
  explicit ReceiptCounter(agrpc::GrpcContext& context) : m_state(std::make_shared<State>(context)) {}

  // Every channel made here gets a factory of its own but shares one state, so the count runs on
  // across channels: a message on a second channel adds to those of the first.
  std::shared_ptr<grpc::Channel> channel(const std::string& address) const {
    std::vector<std::unique_ptr<grpc::experimental::ClientInterceptorFactoryInterface>> factories;
    factories.push_back(std::make_unique<Factory>(m_state));
    return grpc::experimental::CreateCustomChannelWithInterceptors(address, grpc::InsecureChannelCredentials(),
                                                                   grpc::ChannelArguments(), std::move(factories));
  }

  // Blocks the main thread, so that nothing queued to it runs meanwhile.
  bool waitForCount(int count) const {
    // The count is a running total and is never reset, so waiting for one further message means
    // asking for a higher number. If the total is already reached, this returns at once; after 30
    // seconds it gives up with false.
    QElapsedTimer timer;
    timer.start();
    while (m_state->count.load() < count) {
      if (timer.hasExpired(30000)) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

private:
  // Shared with the channels' interceptors, which may outlive the counter.
  struct State {
    // Within this class State means this struct and hides the alias for the player state above.
    // The context is held by reference and must outlive the work posted to it.
    explicit State(agrpc::GrpcContext& context) : context(context) {}
    agrpc::GrpcContext& context;
    // Raised on the gRPC thread and read by the waiting main thread, hence atomic.
    std::atomic<int> count{0};
  };

  class Interceptor : public grpc::experimental::Interceptor {
  public:
    explicit Interceptor(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void Intercept(grpc::experimental::InterceptorBatchMethods* methods) override {
      // gRPC calls this for each batch of operations on a call; batches without this hook point
      // pass through uncounted.
      if (methods->QueryInterceptionHookPoint(grpc::experimental::InterceptionHookPoints::POST_RECV_MESSAGE)) {
        // The lambda holds its own shared pointer, so the counter still exists if the interceptor
        // is deleted before the posted work runs.
        boost::asio::post(m_state->context, [state = m_state] { ++state->count; });
      }
      // Needed for every batch, counted or not: without it gRPC does not carry on with the batch
      // and the call would hang.
      methods->Proceed();
    }

  private:
    std::shared_ptr<State> m_state;
  };

  class Factory : public grpc::experimental::ClientInterceptorFactoryInterface {
  public:
    explicit Factory(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    grpc::experimental::Interceptor* CreateClientInterceptor(grpc::experimental::ClientRpcInfo*) override {
      // gRPC takes ownership of the returned pointer and deletes the interceptor along with its
      // call.
      return new Interceptor(m_state);
    }

  private:
    std::shared_ptr<State> m_state;
  };

  std::shared_ptr<State> m_state;
};

class MultiSpaceVideoWallServiceTest : public MainThreadTest {
protected:
  // Points the cloud service at the fake and passes the channel on. The configuration goes first
  // because the channel is fetched from the cloud service right after it. The base supplies what a
  // test wants besides the address, such as a session context.
  void connectTo(FakeVideoWallCloud& fake, const CloudService::Configuration& base = {}) {
    CloudService::Configuration configuration = base;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  // Waits for at least count requests on that call but returns all there are, as text. After a
  // timeout it returns the shorter list, so the failure shows in the caller's comparison; a caller
  // that takes back() needs at least one request to have arrived.
  std::vector<std::string> requests(FakeVideoWallCloud& fake, int call, size_t count) {
    waitFor([&] { return fake.requests(call).size() >= count; });
    std::vector<std::string> texts;
    for (const auto& request : fake.requests(call)) {
      texts.push_back(textOf(request));
    }
    return texts;
  }

  // Splits the path into its three ids. The returned pointer is the hold on the channel: when the
  // last copy goes, the subscription ends.
  std::shared_ptr<MultiSpaceVideoWallSubscription> subscribe(
      const std::string& path, MultiSpaceVideoWallService::SubscriptionType type = MultiSpaceVideoWallService::kPrimary) {
    const test::ChannelSpaceReference key = reference(path);
    return service.subscribe(QString::fromStdString(key.space_id()),
                             QString::fromStdString(key.channel_reference().video_edge_id()),
                             QString::fromStdString(key.channel_reference().channel_id()), type);
  }

  // The service uses this object's gRPC context and keeps a pointer to it, so it must be declared
  // first; members are destroyed in reverse order and the service goes before it.
  CloudServiceImpl cloud{nullptr};
  MultiSpaceVideoWallServiceImpl service{cloud.context(), std::make_unique<MultiSpaceVideoWallStreamFactoryImpl>(),
                                         &cloud, nullptr};
};

TEST_F(MultiSpaceVideoWallServiceTest, CellsOfOneChannelShareOneCloudSubscription) {
  FakeVideoWallCloud fake;
  // An empty space id is refused with a null pointer, even for a primary subscription.
  EXPECT_EQ(service.subscribe("", "e1", "c1", MultiSpaceVideoWallService::kPrimary), nullptr);
  // No stream exists before the first primary subscription.
  EXPECT_EQ(subscribe("s1/n1/c1", MultiSpaceVideoWallService::kSecondary), nullptr);
  connectTo(fake);

  std::shared_ptr<MultiSpaceVideoWallSubscription> first = subscribe("s1/e1/c1");
  std::shared_ptr<MultiSpaceVideoWallSubscription> second = subscribe("s1/e1/c1");
  ASSERT_NE(first, nullptr);
  // Both cells hold the same object, which is why a single request reaches the cloud below.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->getState(), PlayerStateClass::kLoading);
  SubscriptionLog log(*first);
  EXPECT_EQ(requests(fake, 0, 1), std::vector<std::string>{"subscribe s1/e1/c1"});

  fake.send(test::channelsResponse({test::channelRecord("s1/e1/c1", "Gate"), test::channelRecord("s1/e1/c7", "Nobody")}));
  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= 2; }));
  // The record is in place before the state changes: "updated" comes first, then the loaded state.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"updated", "state 1"}));
  EXPECT_EQ(first->getChannel().name(), "Gate");

  first.reset();
  // One of two holders is gone, and the other keeps the cloud subscription alive.
  EXPECT_EQ(fake.requests(0).size(), 1u);
  second.reset();
  EXPECT_EQ(requests(fake, 0, 2).back(), "unsubscribe s1/e1/c1");

  // The record outlives its subscriptions; a channel nobody asked for was not kept.
  std::shared_ptr<MultiSpaceVideoWallSubscription> again = subscribe("s1/e1/c1");
  // Loaded at once from the kept record, without waiting for an answer. The cloud is still asked
  // again, as the third request below shows.
  EXPECT_EQ(again->getState(), PlayerStateClass::kLoaded);
  EXPECT_EQ(again->getChannel().name(), "Gate");
  EXPECT_EQ(requests(fake, 0, 3).back(), "subscribe s1/e1/c1");
  EXPECT_EQ(subscribe("s1/e1/c7")->getState(), PlayerStateClass::kLoading);
}

// The camera s1/e1/c1 with the recorder channel s1/n1/nc1 among its sources.
multispace::VideoWallChannel recordedCamera() {
  multispace::VideoWallChannel record = test::channelRecord("s1/e1/c1", "Gate");
  // Creates the source at index 0, which a test can extend through mutable_sources(0).
  multispace::VideoWallNvrSource& nvr = *record.mutable_video_wall_source_aliases()->add_sources()->mutable_nvr_source();
  nvr.set_video_edge_id("n1");
  nvr.set_channel_id("nc1");
  return record;
}

TEST_F(MultiSpaceVideoWallServiceTest, NvrSourcesGetSecondaryRecordsThatNeverReachTheCloud) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  std::shared_ptr<MultiSpaceVideoWallSubscription> camera = subscribe("s1/e1/c1");
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);

  multispace::VideoWallChannel record = recordedCamera();
  record.set_has_audio(true);
  record.add_permissions(privacy::VIEW_ARCHIVE);
  record.mutable_power_management()->mutable_pause_interval()->set_seconds(30);
  // Extends the source that recordedCamera made and does not add a second one.
  multispace::VideoWallNvrSource& nvr = *record.mutable_video_wall_source_aliases()->mutable_sources(0)->mutable_nvr_source();
  nvr.set_nvr_name("Recorder");
  nvr.set_nvr_connection_state(videoedge::ONLINE);
  fake.send(test::channelsResponse({record}));
  ASSERT_TRUE(waitFor([&] { return camera->getState() == PlayerStateClass::kLoaded; }));

  // Available as soon as the camera is loaded: the service derived this record from the camera's
  // source entry, without a request of its own.
  std::shared_ptr<MultiSpaceVideoWallSubscription> recorder = subscribe("s1/n1/nc1", MultiSpaceVideoWallService::kSecondary);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->getState(), PlayerStateClass::kLoaded);
  const multispace::VideoWallChannel secondary = recorder->getChannel();
  // The reference and the edge name come from the source entry; the name, audio flag, permissions
  // and pause interval checked below are the camera's.
  EXPECT_EQ(test::pathOf(secondary.channel_space_reference()), "s1/n1/nc1");
  EXPECT_EQ(secondary.video_edge_name(), "Recorder");
  EXPECT_EQ(secondary.name(), "Gate");
  EXPECT_TRUE(secondary.has_audio());
  EXPECT_EQ(secondary.permissions_size(), 1);
  EXPECT_EQ(secondary.power_management().pause_interval().seconds(), 30);

  recorder.reset();
  // That nothing is sent can only be seen by giving it time to happen. The one request that
  // remains is the camera's subscribe; the secondary caused neither a subscribe nor an
  // unsubscribe.
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.requests(0).size(), 1u);
}

// A recorder's channel that a cell shows while it already serves a camera as secondary source: the
// cell's subscription reaches the cloud, so that removals, limits and permissions reach it too.
TEST_F(MultiSpaceVideoWallServiceTest, APrimarySubscriberOfASecondaryRecordSubscribesItAtTheCloud) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  std::shared_ptr<MultiSpaceVideoWallSubscription> camera = subscribe("s1/e1/c1");
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);
  fake.send(test::channelsResponse({recordedCamera()}));
  ASSERT_TRUE(waitFor([&] { return camera->getState() == PlayerStateClass::kLoaded; }));

  std::shared_ptr<MultiSpaceVideoWallSubscription> recorder = subscribe("s1/n1/nc1", MultiSpaceVideoWallService::kSecondary);
  ASSERT_NE(recorder, nullptr);
  std::shared_ptr<MultiSpaceVideoWallSubscription> cell = subscribe("s1/n1/nc1");
  std::shared_ptr<MultiSpaceVideoWallSubscription> otherCell = subscribe("s1/n1/nc1");
  // Primary and secondary holders share one object, so the change to a cloud subscription happens
  // behind the pointer the recorder already holds.
  EXPECT_EQ(cell, recorder);
  EXPECT_EQ(otherCell, recorder);
  // Three holders of the recorder channel cause one request: the secondary sends none, the first
  // cell subscribes and the second cell finds that done.
  EXPECT_EQ(requests(fake, 0, 2), (std::vector<std::string>{"subscribe s1/e1/c1", "subscribe s1/n1/nc1"}));

  // The subscription ends at the cloud with its last holder, whichever kind that is.
  cell.reset();
  otherCell.reset();
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.requests(0).size(), 2u);
  recorder.reset();
  EXPECT_EQ(requests(fake, 0, 3).back(), "unsubscribe s1/n1/nc1");
  // A further wait shows that the end is reported once: subscribe, subscribe and unsubscribe make
  // three requests.
  spin(std::chrono::milliseconds(200));
  EXPECT_EQ(fake.requests(0).size(), 3u);
}

TEST_F(MultiSpaceVideoWallServiceTest, TheLimitValueAndChannelsOverIt) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  QSignalSpy limit(&service, &MultiSpaceVideoWallService::limitExceededValueChanged);
  std::shared_ptr<MultiSpaceVideoWallSubscription> channel = subscribe("s1/e1/c1");
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);
  fake.send(test::channelsResponse({test::channelRecord("s1/e1/c1", "Gate")}));

  multispace::VideoWall videoWall;
  // The message carries two things: the value 4, which the service announces, and the list of
  // channels over the limit, which sets the state of those channels.
  videoWall.set_channels_limit(4);
  *videoWall.add_limit_exceeded_channels()->mutable_channel_space_reference() = reference("s1/e1/c1");
  fake.send(test::subscribeResponse(videoWall));
  ASSERT_TRUE(waitFor([&] { return channel->getState() == PlayerStateClass::kLimit; }));
  EXPECT_EQ(service.getLimitExceededValue(), 4);
  // Being over the limit changes the state but leaves the record received earlier in place.
  EXPECT_EQ(channel->getChannel().name(), "Gate");

  // The same value again says nothing; a listed channel is loaded again.
  multispace::VideoWall same;
  same.set_channels_limit(4);
  fake.send(test::subscribeResponse(same));
  fake.send(test::channelsResponse({test::channelRecord("s1/e1/c1", "Gate")}));
  ASSERT_TRUE(waitFor([&] { return channel->getState() == PlayerStateClass::kLoaded; }));
  // The channel message was sent after the repeated limit, and a stream keeps its order. Once the
  // channel is loaded, the repeated value has been handled too, so one signal means it was not
  // announced again.
  EXPECT_EQ(limit.size(), 1);
  EXPECT_EQ(limit.front().front().toInt(), 4);
}

// One message of the cloud and what it leaves in a loaded channel's record.
struct UpdateCase {
  // Shown through SCOPED_TRACE when a row fails, since all rows run in one test.
  std::string name;
  // Built from a path because each row runs in its own space, whose name is known only in the
  // loop.
  std::function<FakeVideoWallCloud::Response(const std::string& path)> message;
  std::function<void(const multispace::VideoWallChannel& record, State state)> expect;
  // The exact list of log entries the message must cause, so a surplus signal fails the row just
  // as a missing one does.
  std::vector<std::string> reported;
};

multispace::VideoWallZombieChannel zombieOf(const std::string& path, bool access) {
  multispace::VideoWallZombieChannel zombie;
  *zombie.mutable_channel_space_reference() = reference(path);
  zombie.set_name("Ghost");
  zombie.set_has_access(access);
  zombie.set_video_edge_connection_state(videoedge::OFFLINE);
  return zombie;
}

// Zombie channels travel in a subscribe response and not in an update, so these rows take another
// way into the service than the helpers below.
FakeVideoWallCloud::Response zombieResponse(const std::string& path, bool access) {
  multispace::VideoWall videoWall;
  *videoWall.add_zombie_channels() = zombieOf(path, access);
  return test::subscribeResponse(videoWall);
}

// Wraps one channel change in an update for the path's space. The caller's function sets just the
// fields that change, which lets a row check that the unset ones leave the record alone.
FakeVideoWallCloud::Response channelUpdate(const std::string& path,
                                           const std::function<void(multispace::VideoWallChannelUpdated&)>& fill) {
  const test::ChannelSpaceReference key = reference(path);
  multispace::Update update;
  *update.mutable_channel_updated()->mutable_channel_reference() = key.channel_reference();
  fill(*update.mutable_channel_updated());
  return test::updatesResponse(key.space_id(), {update});
}

// Names the edge alone and no channel, so the service has to find the channels of that edge
// itself.
FakeVideoWallCloud::Response edgeUpdate(const std::string& path,
                                        const std::function<void(multispace::VideoWallVideoEdgeUpdated&)>& fill) {
  const test::ChannelSpaceReference key = reference(path);
  multispace::Update update;
  update.mutable_video_edge_updated()->set_video_edge_id(key.channel_reference().video_edge_id());
  fill(*update.mutable_video_edge_updated());
  return test::updatesResponse(key.space_id(), {update});
}

// Each row starts from a loaded channel called "Gate" with one permission, so a size of 1 below
// means untouched, 0 means cleared and 5 means replaced.
std::vector<UpdateCase> updateCases() {
  return {
      {"zombie with access", [](const std::string& path) { return zombieResponse(path, true); },
       [](const multispace::VideoWallChannel& record, State state) {
         EXPECT_EQ(record.name(), "Ghost");
         // Access is turned into a full set of permissions: the single one the channel had gives
         // way to five, with PTZ last.
         EXPECT_EQ(record.permissions_size(), 5);
         EXPECT_EQ(record.permissions(4), privacy::PTZ);
         EXPECT_EQ(record.video_edge_connection_state(), videoedge::OFFLINE);
         EXPECT_EQ(state, PlayerStateClass::kLoaded);
       },
       {"updated"}},
      {"zombie without access", [](const std::string& path) { return zombieResponse(path, false); },
       [](const multispace::VideoWallChannel& record, State) { EXPECT_EQ(record.permissions_size(), 0); },
       {"updated"}},
      {"channel renamed",
       [](const std::string& path) {
         return channelUpdate(path, [](auto& update) { update.set_name("Porch"); });
       },
       [](const multispace::VideoWallChannel& record, State) { EXPECT_EQ(record.name(), "Porch"); }, {"updated"}},
      {"channel marked zombie",
       [](const std::string& path) {
         return channelUpdate(path, [](auto& update) { update.set_zombie(true); });
       },
       [](const multispace::VideoWallChannel& record, State) {
         // The flag alone is reported as an update but takes away neither the name nor the
         // permission.
         EXPECT_EQ(record.name(), "Gate");
         EXPECT_EQ(record.permissions_size(), 1);
       },
       {"updated"}},
      {"edge renamed",
       [](const std::string& path) { return edgeUpdate(path, [](auto& update) { update.set_name("Shed"); }); },
       [](const multispace::VideoWallChannel& record, State) { EXPECT_EQ(record.video_edge_name(), "Shed"); },
       {"updated"}},
      {"edge completely changed",
       [](const std::string& path) {
         return edgeUpdate(path, [&path](auto& update) {
           auto& snapshot = *update.mutable_completely_changed();
           snapshot.set_name("Barn");
           snapshot.set_timezone_id("Europe/Oslo");
           // A foreign channel comes first in the snapshot, so the service must match by id;
           // taking the first entry would miss the name "Door".
           snapshot.add_channels()->set_id("other");
           auto& channel = *snapshot.add_channels();
           channel.set_id(reference(path).channel_reference().channel_id());
           channel.set_name("Door");
           channel.mutable_main_resolution()->set_width(1920);
         });
       },
       [](const multispace::VideoWallChannel& record, State) {
         EXPECT_EQ(record.video_edge_name(), "Barn");
         EXPECT_EQ(record.timezone_id(), "Europe/Oslo");
         EXPECT_EQ(record.name(), "Door");
         EXPECT_EQ(record.main_resolution().width(), 1920u);
         // The snapshot says nothing about permissions, and the one the channel had survives it.
         EXPECT_EQ(record.permissions_size(), 1);
       },
       {"updated"}},
      {"permissions of the space not naming the channel",
       [](const std::string& path) {
         // The list holds for the whole space: a channel it leaves out loses its permissions, here
         // from one to none.
         multispace::Update update;
         update.mutable_current_member_updated()
             ->mutable_permissions_updated()
             ->mutable_channels_permissions()
             ->add_channel_permissions()
             ->mutable_channel_reference()
             ->set_channel_id("other");
         return test::updatesResponse(reference(path).space_id(), {update});
       },
       [](const multispace::VideoWallChannel& record, State) { EXPECT_EQ(record.permissions_size(), 0); },
       {"updated"}},
      {"channel removed",
       [](const std::string& path) {
         multispace::Update update;
         *update.mutable_channel_removed()->mutable_channel_reference() = reference(path).channel_reference();
         return test::updatesResponse(reference(path).space_id(), {update});
       },
       [](const multispace::VideoWallChannel& record, State state) {
         // Removal changes only the state. The last record stays readable, and no "updated" is
         // reported.
         EXPECT_EQ(record.name(), "Gate");
         EXPECT_EQ(state, PlayerStateClass::kRemoved);
       },
       {"state 3"}},
      {"edge removed",
       [](const std::string& path) {
         multispace::Update update;
         update.mutable_video_edge_removed()->set_id(reference(path).channel_reference().video_edge_id());
         return test::updatesResponse(reference(path).space_id(), {update});
       },
       [](const multispace::VideoWallChannel&, State state) { EXPECT_EQ(state, PlayerStateClass::kRemoved); },
       {"state 3"}},
      {"space removed",
       [](const std::string& path) {
         multispace::Update update;
         // Calling the accessor is enough: it marks the submessage as present, and the space
         // itself is named in the response around it.
         update.mutable_space_removed();
         return test::updatesResponse(reference(path).space_id(), {update});
       },
       [](const multispace::VideoWallChannel&, State state) { EXPECT_EQ(state, PlayerStateClass::kRemoved); },
       {"state 3"}},
  };
}

TEST_F(MultiSpaceVideoWallServiceTest, CloudMessagesChangeTheRecordAndTheState) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  int index = 0;
  for (const UpdateCase& row : updateCases()) {
    // Names the row in the failure messages of everything that follows in this pass.
    SCOPED_TRACE(row.name);
    // A space of its own per case, so that removals touch no other case.
    const std::string path = "s" + std::to_string(index) + "/e1/c1";
    ++index;
    std::shared_ptr<MultiSpaceVideoWallSubscription> channel = subscribe(path);
    // The cloud answers a channel once it was asked for it.
    ASSERT_TRUE(waitFor([&] {
      // All rows share call 0, and earlier rows leave their own requests on it when their
      // subscriptions end, so the newest request is compared and not a count.
      const auto sent = fake.requests(0);
      return !sent.empty() && textOf(sent.back()) == "subscribe " + path;
    }));
    multispace::VideoWallChannel record = test::channelRecord(path, "Gate");
    record.add_permissions(privacy::VIEW_LIVE_STREAM);
    fake.send(test::channelsResponse({record}));
    ASSERT_TRUE(waitFor([&] { return channel->getState() == PlayerStateClass::kLoaded; }));

    // Attached only after the channel has loaded, so the signals of loading are not in the list.
    SubscriptionLog log(*channel);
    fake.send(row.message(path));
    ASSERT_TRUE(waitFor([&] { return log.entries.size() >= row.reported.size(); }));
    // The wait above ends as soon as enough entries are there; this extra time lets a surplus one
    // arrive before the exact comparison.
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(log.entries, row.reported);
    row.expect(channel->getChannel(), channel->getState());
  }
}

TEST_F(MultiSpaceVideoWallServiceTest, EmployeeRightsCountOnlyInACompanyContext) {
  FakeVideoWallCloud fake;
  CloudService::Configuration configuration;
  // With a company context the session counts as an employee's, and rights then have to come from
  // the cloud.
  configuration.sessionContext.mutable_company_context()->set_company_id("company");
  connectTo(fake, configuration);
  // An employee holds nothing until the cloud has named the rights.
  EXPECT_EQ(service.getEmployeeAccessRights(), EmployeeAccessRights::none());

  std::shared_ptr<MultiSpaceVideoWallSubscription> channel = subscribe("s1/e1/c1");
  SubscriptionLog log(*channel);
  multispace::VideoWall videoWall;
  videoWall.mutable_employee_rights()->add_access_rights(company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_ARCHIVE);
  videoWall.mutable_employee_rights()->add_access_rights(company::EMPLOYEE_ACCESS_RIGHT_VIDEO_PTZ);
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);
  fake.send(test::subscribeResponse(videoWall));
  // The channel itself is still loading: a change of rights alone makes its holders hear
  // "updated", with no state entry.
  ASSERT_TRUE(waitFor([&] { return !log.entries.empty(); }));
  EXPECT_EQ(log.entries, std::vector<std::string>{"updated"});
  // The second value stands for the archive right and the fifth for PTZ, the two that were sent.
  EXPECT_EQ(service.getEmployeeAccessRights(), (EmployeeAccessRights{false, true, false, false, true}));

  // Another company: the first company's rights are gone at once, and the holders hear of it.
  log.entries.clear();
  configuration.sessionContext.mutable_company_context()->set_company_id("other");
  connectTo(fake, configuration);
  // Checked with no wait in between, so the signal has to come during the switch itself and not in
  // a later turn of the event loop.
  EXPECT_EQ(log.entries, std::vector<std::string>{"updated"});
  EXPECT_EQ(service.getEmployeeAccessRights(), EmployeeAccessRights::none());

  // Outside a company every right is held, whatever the cloud said before.
  configuration.sessionContext.mutable_user_context();
  // The test hands the service no new channel here, so the answer below must follow the session's
  // context and not a message on a new call.
  cloud.setConfiguration(CloudService::Configuration{fake.address(), {}, false, configuration.sessionContext});
  // The default value holds every right, in contrast to none() above.
  EXPECT_EQ(service.getEmployeeAccessRights(), EmployeeAccessRights{});
}

// The desktop switches the company while rights of the first company's call wait in the main thread's
// queue: they came on a call the switch replaced and are not applied over the new session's.
TEST_F(MultiSpaceVideoWallServiceTest, RightsOfAReplacedCallAreNotAppliedAfterACompanySwitch) {
  FakeVideoWallCloud fake;
  ReceiptCounter receipts(cloud.context());
  CloudService::Configuration configuration;
  configuration.cloudHostname = fake.address();
  configuration.sessionContext.mutable_company_context()->set_company_id("company");
  cloud.setConfiguration(configuration);
  // Set by hand and not through connectTo, because the call has to run over a channel that counts
  // its messages.
  service.setChannel(receipts.channel(fake.address()));
  std::shared_ptr<MultiSpaceVideoWallSubscription> channel = subscribe("s1/e1/c1");
  ASSERT_EQ(requests(fake, 0, 1).size(), 1u);

  multispace::VideoWall firstCompany;
  firstCompany.mutable_employee_rights()->add_access_rights(company::EMPLOYEE_ACCESS_RIGHT_VIDEO_VIEW_ARCHIVE);
  fake.send(test::subscribeResponse(firstCompany));
  // Blocks without running the event loop: the rights have been received and queued for this
  // thread but not applied, which is the state the switch must meet. A waitFor here would apply
  // them first.
  ASSERT_TRUE(receipts.waitForCount(1));

  // As the cloud service does it: the new channel first, then the new session.
  SubscriptionLog log(*channel);
  service.setChannel(receipts.channel(fake.address()));
  configuration.sessionContext.mutable_company_context()->set_company_id("other");
  cloud.setConfiguration(configuration);
  // This entry comes from the switch alone; the queued rights have had no turn yet.
  EXPECT_EQ(log.entries, std::vector<std::string>{"updated"});
  // Call 1 is the one opened on the new channel. Waiting for its request runs the event loop,
  // which gives the queued rights of call 0 their turn.
  ASSERT_EQ(requests(fake, 1, 1), std::vector<std::string>{"subscribe s1/e1/c1"});
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(service.getEmployeeAccessRights(), EmployeeAccessRights::none());
  // Still the one entry: the old rights were dropped without a signal, not applied and then taken
  // back.
  EXPECT_EQ(log.entries, std::vector<std::string>{"updated"});

  // The new call's rights count.
  multispace::VideoWall otherCompany;
  otherCompany.mutable_employee_rights()->add_access_rights(company::EMPLOYEE_ACCESS_RIGHT_VIDEO_PTZ);
  fake.send(test::subscribeResponse(otherCompany));
  ASSERT_TRUE(waitFor([&] { return log.entries.size() >= 2; }));
  // PTZ alone: if the first company's archive right had been merged in, the second value would be
  // true as well.
  EXPECT_EQ(service.getEmployeeAccessRights(), (EmployeeAccessRights{false, false, false, false, true}));
}

TEST_F(MultiSpaceVideoWallServiceTest, ANewChannelReopensTheCallWithEverySubscription) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  std::shared_ptr<MultiSpaceVideoWallSubscription> first = subscribe("s1/e1/c1");
  std::shared_ptr<MultiSpaceVideoWallSubscription> second = subscribe("s2/e1/c1");
  // Both were subscribed before the event loop ran, and they go out together in the first request
  // of the call.
  ASSERT_EQ(requests(fake, 0, 1), std::vector<std::string>{"subscribe s1/e1/c1 s2/e1/c1"});

  // A new call starts with nothing subscribed, so the service has to send the complete list again,
  // although neither holder did anything.
  service.setChannel(cloud.channel());
  EXPECT_EQ(requests(fake, 1, 1), std::vector<std::string>{"subscribe s1/e1/c1 s2/e1/c1"});
  service.setChannel(nullptr);
  // Without a channel no third call can start, and call 1 ends; with call 0, which the new channel
  // replaced, that makes two finished request streams.
  EXPECT_TRUE(waitFor([&] { return fake.events("requests_done").size() >= 2; }));

  // Shut down, the service drops its stream; the subscriptions stay usable.
  service.shutdown();
  // The fake never sent a record in this test, so the state is still the initial one; what counts
  // is that it can be read after the shutdown.
  EXPECT_EQ(first->getState(), PlayerStateClass::kLoading);
}

}  // namespace
}  // namespace desktop::videowall
