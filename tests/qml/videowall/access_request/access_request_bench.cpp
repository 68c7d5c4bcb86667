/*
 * Gives QML tests a real request-access store with controllable surroundings. makeStore turns the
 * test's camera list into repository edges and then starts the store. Requests the store sends are
 * kept as serialized bytes, which requestCount counts and lastRequestDecoded turns into text by
 * running protoc. Snackbars from the push service are copied into a property that QML can watch.
 * The services live in one Parts object, so all stores made by one bench share the same request
 * log.
 */
#include "access_request_bench.h"

#include "videowall/application/application.h"
#include "videowall/repositories/request_access_repository/request_access_repository.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/request_services/request_access_in_space_service.h"
#include "videowall/stores/abstract_store.h"
#include "videowall/stores/request_access_in_space_store_impl.h"
#include "videowall/stores/store_context.h"
#include "videowall/support/fake_user_settings_service.h"

#include <qt_asio/execution_context.h>
#include <qt_asio/sleep.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QQmlEngine>

namespace desktop::videowall::test {
namespace {

// Answers like a space that has finished loading, has a privacy officer and gives no permanent
// access. The edges are returned by value, so a change to them is seen only at the next call.
class Repository : public RequestAccessRepository {
public:
  void init(const QString&) override {}
  bool isLoading() const override { return false; }
  std::vector<VideoEdge> getVideoEdges() const override { return edges; }
  EmployeeAccessRights getEmployeeAccessRights() const override { return {}; }
  bool hasPrivacyOfficer() const override { return true; }
  bool hasSpacePermanentAccess() const override { return false; }

  std::vector<VideoEdge> edges;
};

// Keeps each request and answers success after a while.
class RecordingService : public RequestAccessInSpaceService {
public:
  using RequestAccessInSpaceService::RequestAccessInSpaceService;

  boost::asio::awaitable<Response> requestAccessInSpace(const Request& request) override {
    // Stored before the first suspension, so requestCount rises as soon as a request is sent and
    // not when it is answered. Serializing here also means the reference is not needed after the
    // wait.
    requests.push_back(QByteArray::fromStdString(request.SerializeAsString()));
    // On its way for a while, as over the network: a second click lands while it is in flight.
    co_await QtAsio::sleep(std::chrono::milliseconds(300));
    Response response;
    // Calling the mutable accessor is enough to mark success as present, even with no field of it
    // filled in.
    response.mutable_success();
    co_return response;
  }

  std::vector<QByteArray> requests;
};

class Root : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

}  // namespace

// Members are built from top to bottom and destroyed in reverse. settings therefore comes before
// root, whose StoreContext keeps its address, and the execution context comes first and goes last.
struct AccessRequestBench::Parts {
  // The store's coroutines run on the main thread's Qt loop.
  QtAsio::ExecutionContext context{QThread::currentThread()};
  FakeUserSettingsService settings{nullptr};
  Root root{std::make_shared<StoreContext>(&settings, Application::kVideoWallApp)};
  PushService push{nullptr};
  RecordingService service{nullptr};
};

AccessRequestBench::AccessRequestBench() : _parts(std::make_unique<Parts>()) {
  // Passing this as the receiver ends the connection when the bench is destroyed, so the lambda
  // cannot run on a dead object.
  connect(&_parts->push, &IPushService::showSnackbar, this, [this](const QString& title) {
    _snackbars << title;
    Q_EMIT snackbarsChanged();
  });
}

// Defined here because the unique_ptr needs the full Parts type to delete it, and the header only
// declares it.
AccessRequestBench::~AccessRequestBench() = default;

QObject* AccessRequestBench::makeStore(const QVariantList& cameras, const QString& ownChannel) {
  auto repository = std::make_unique<Repository>();
  // Moving the unique_ptr below does not move the object, so this pointer can still fill the edges
  // after the store has taken the repository.
  Repository* edges = repository.get();
  auto* store = new RequestAccessInSpaceStoreImpl(nullptr, _parts->service, _parts->push, std::move(repository),
                                                  &_parts->root);
  // Without this, QML would own a parentless object returned from an invokable method and could
  // collect it during a test.
  QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
  for (const QVariant& entry : cameras) {
    const QVariantMap camera = entry.toMap();
    const QString channel = camera.value("channelGuid").toString();
    // The edge id is made from the channel, so channelGuid "c1" gives "edge-c1". init below builds
    // its id the same way, so an ownChannel of "c1" refers to that very edge.
    edges->edges.push_back({QStringLiteral("edge-") + channel, QStringLiteral("white"), QStringLiteral("Camera"),
                            channel, camera.value("channelName").toString(), true,
                            camera.value("roomName").toString()});
  }
  // The space's data is there when the store starts: it reads it at once.
  store->init(QStringLiteral("window-1"), "space-1", QStringLiteral("edge-") + ownChannel, ownChannel);
  return store;
}

int AccessRequestBench::requestCount() const {
  return static_cast<int>(_parts->service.requests.size());
}

// Gives an empty string when no request was sent. If protoc fails, its error output is returned as
// the text, so a failed comparison in QML shows the cause.
QString AccessRequestBench::lastRequestDecoded() const {
  if (_parts->service.requests.empty()) {
    return {};
  }
  QProcess protoc;
  protoc.start(QStringLiteral("protoc"),
               {QStringLiteral("--decode=systems.orvo.api.ecosystem.v3.hx27svc.service.request_access_in_space."
                               "RequestAccessInSpaceRequest"),
                QStringLiteral("-I" MOSAIQ_PROTO_DIR),
                QStringLiteral("v3/hx27svc/service/request_access_in_space/request.proto")});
  protoc.write(_parts->service.requests.back());
  // protoc reads the message from standard input up to its end. Left open, the channel would keep
  // it waiting until the time limit.
  protoc.closeWriteChannel();
  // waitForFinished also returns false when the program could not be started; the error text is
  // then empty.
  if (!protoc.waitForFinished(60000) || protoc.exitCode() != 0) {
    return QStringLiteral("<protoc failed: ") + QString::fromUtf8(protoc.readAllStandardError()) + ">";
  }
  return QString::fromUtf8(protoc.readAllStandardOutput());
}

}  // namespace desktop::videowall::test

namespace {

void registerBench() {
  using desktop::videowall::test::AccessRequestBench;
  // The engine calls the factory on first use and owns the result, so each QML engine gets a bench
  // of its own with an empty request log.
  qmlRegisterSingletonType<AccessRequestBench>("AccessRequestTest", 1, 0, "AccessRequestBench",
                                               [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                 return new AccessRequestBench;
                                               });
}

}  // namespace

// Runs when the application object is constructed, so the type is known before any QML is loaded
// and main needs no call for it.
Q_COREAPP_STARTUP_FUNCTION(registerBench)
