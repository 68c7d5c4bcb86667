#include "request_popups_bench.h"
#include "support/test_paths.h"

#include "videowall/application/application.h"
#include "videowall/repositories/request_access_repository/request_access_repository.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/request_services/request_access_in_space_service.h"
#include "videowall/services/request_services/send_feedback_on_video_functionality_service.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/player/report_store_impl.h"
#include "videowall/stores/player/request_access_in_space_store_impl.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <qt_asio/execution_context.h>
#include <qt_asio/sleep.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QTimeZone>
#include <QQmlEngine>

namespace desktop::videowall::test {
namespace {

// Answers from memory: it is never loading and init() fetches nothing, so a store sees exactly the
// edges that were put in before it asked.
class Repository : public RequestAccessRepository {
public:
  void init(const QString&) override {}
  bool isLoading() const override { return false; }
  std::vector<VideoEdge> getVideoEdges() const override { return edges; }
  EmployeeAccessRights getEmployeeAccessRights() const override { return {}; }
  bool hasPrivacyOfficer() const override { return true; }
  bool hasSpacePermanentAccess() const override { return false; }

  // Public so that makeStore() can still fill it after the repository has passed to the store.
  std::vector<VideoEdge> edges;
};

// Keeps each request and answers success after a while.
class RecordingService : public RequestAccessInSpaceService {
public:
  using RequestAccessInSpaceService::RequestAccessInSpaceService;

  // The request becomes bytes before the first suspension. The count therefore rises about 300 ms
  // ahead of the answer, and the reference is not touched after the coroutine resumes.
  boost::asio::awaitable<Response> requestAccessInSpace(const Request& request) override {
    requests.push_back(QByteArray::fromStdString(request.SerializeAsString()));
    // On its way for a while, as over the network: a second click lands while it is in flight.
    co_await QtAsio::sleep(std::chrono::milliseconds(300));
    Response response;
    // Marks the success message as present although none of its fields is set; a default Response
    // would not carry it.
    response.mutable_success();
    co_return response;
  }

  // Oldest first and not cleared between stores, so a test that makes several should compare
  // counts before and after a step.
  std::vector<QByteArray> requests;
};

// Works as RecordingService does, with a list of its own so that reports and access requests are
// counted apart.
class RecordingFeedbackService : public SendFeedbackOnVideoFunctionalityService {
public:
  using SendFeedbackOnVideoFunctionalityService::SendFeedbackOnVideoFunctionalityService;

  boost::asio::awaitable<Response> sendFeedbackOnVideoFunctionality(const Request& request) override {
    requests.push_back(QByteArray::fromStdString(request.SerializeAsString()));
    co_await QtAsio::sleep(std::chrono::milliseconds(300));
    Response response;
    response.mutable_success();
    co_return response;
  }

  std::vector<QByteArray> requests;
};

// protoc's reading of a request with the schema of the given file.
QString decoded(const QByteArray& request, const QString& type, const QString& file) {
  // Blocks the calling thread for up to a minute. Closing the write channel ends protoc's input,
  // without which it would go on waiting for more. If protoc cannot be started, waitForFinished()
  // returns false and the result is the failure text with an empty reason.
  QProcess protoc;
  protoc.start(QStringLiteral("protoc"),
               {QStringLiteral("--decode=") + type, "-I" + mosaiq::test::sourcePath("proto"), file});
  protoc.write(request);
  protoc.closeWriteChannel();
  if (!protoc.waitForFinished(60000) || protoc.exitCode() != 0) {
    return QStringLiteral("<protoc failed: ") + QString::fromUtf8(protoc.readAllStandardError()) + ">";
  }
  return QString::fromUtf8(protoc.readAllStandardOutput());
}

class Root : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

}  // namespace

// Members are destroyed in reverse order: settings stands before root, whose context holds its
// address, and the execution context goes last, after the services whose coroutines run on it.
struct RequestPopupsBench::Parts {
  // The store's coroutines run on the main thread's Qt loop.
  QtAsio::ExecutionContext context{QThread::currentThread()};
  FakeUserSettingsService settings{nullptr};
  Root root{std::make_shared<StoreContext>(&settings, Application::kVideoWallApp)};
  PushService push{nullptr};
  RecordingService service{nullptr};
  RecordingFeedbackService feedback{nullptr};
  // Null except between startCapture() and stopCapture().
  std::unique_ptr<QtMessageCapture> capture;
};

// Titles are kept in order of arrival, repeats included. The parts must exist first, as the signal
// comes from the push service in them.
RequestPopupsBench::RequestPopupsBench() : _parts(std::make_unique<Parts>()) {
  connect(&_parts->push, &IPushService::showSnackbar, this, [this](const QString& title) {
    _snackbars << title;
    Q_EMIT snackbarsChanged();
  });
}

// Defined here because unique_ptr can delete Parts only where the type is complete, and the header
// merely declares it.
RequestPopupsBench::~RequestPopupsBench() = default;

// The edge id is derived from the channel, for the listed cameras and the player's own alike: a
// camera with channelGuid "7" gets edge "edge-7", and ownChannel "7" starts the store on that same
// edge. A missing key in a camera's map reads as an empty string.
QObject* RequestPopupsBench::makeStore(const QVariantList& cameras, const QString& ownChannel) {
  auto repository = std::make_unique<Repository>();
  // Taken before the move, which hands over the pointer but leaves the object where it is, so the
  // list can be filled through it afterwards.
  Repository* edges = repository.get();
  auto* store = new RequestAccessInSpaceStoreImpl(nullptr, _parts->service, _parts->push, std::move(repository),
                                                  &_parts->root);
  // Keeps the QML engine from deleting the store when JavaScript no longer refers to it.
  QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
  for (const QVariant& entry : cameras) {
    const QVariantMap camera = entry.toMap();
    const QString channel = camera.value("channelGuid").toString();
    edges->edges.push_back({QStringLiteral("edge-") + channel, QStringLiteral("white"), QStringLiteral("Camera"),
                            channel, camera.value("channelName").toString(), true,
                            camera.value("roomName").toString()});
  }
  // The space's data is there when the store starts: it reads it at once.
  store->init(QStringLiteral("window-1"), "space-1", QStringLiteral("edge-") + ownChannel, ownChannel);
  return store;
}

int RequestPopupsBench::requestCount() const {
  return static_cast<int>(_parts->service.requests.size());
}

// Empty before the first request. Serialized protobuf does not name its own type, so the type and
// schema file given here must be those of the service's Request.
QString RequestPopupsBench::lastRequestDecoded() const {
  if (_parts->service.requests.empty()) {
    return {};
  }
  return decoded(_parts->service.requests.back(),
                 QStringLiteral("systems.orvo.api.ecosystem.v3.hx27svc.service.request_access_in_space."
                                "RequestAccessInSpaceRequest"),
                 QStringLiteral("v3/hx27svc/service/request_access_in_space/request.proto"));
}

QObject* RequestPopupsBench::makeMotionReportStore() {
  // Fixed and in UTC, so the event is the same instant whatever the machine's clock or time zone.
  const QDateTime eventTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::UTC);
  auto* store = new ReportStoreImpl(SourceId{"space", "edge", "4"}, eventTime, 130, Timeline::Interval(100, 160),
                                    Timeline::kMotion, true, QStringLiteral("window-1"), _parts->push,
                                    _parts->feedback, &_parts->root);
  QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
  return store;
}

int RequestPopupsBench::reportCount() const {
  return static_cast<int>(_parts->feedback.requests.size());
}

// Like lastRequestDecoded(), but on the feedback service's list and with its schema; empty before
// the first report.
QString RequestPopupsBench::lastReportDecoded() const {
  if (_parts->feedback.requests.empty()) {
    return {};
  }
  return decoded(_parts->feedback.requests.back(),
                 QStringLiteral("systems.orvo.api.ecosystem.v3.hx27svc.service.send_feedback_on_video_functionality."
                                "SendFeedbackOnVideoFunctionalityRequest"),
                 QStringLiteral("v3/hx27svc/service/send_feedback_on_video_functionality/request.proto"));
}

// Starting again without stopping drops the lines gathered so far.
void RequestPopupsBench::startCapture() {
  _parts->capture = std::make_unique<QtMessageCapture>();
}

// Each line is "category: text", so a message "hi" in category "qml" gives "qml: hi". The messages
// belong to the capture and are copied out before it is reset. Without a running capture the list
// is empty.
QStringList RequestPopupsBench::stopCapture() {
  QStringList lines;
  if (_parts->capture) {
    for (const QtMessageCapture::Message& message : _parts->capture->messages()) {
      lines << message.category + ": " + message.text;
    }
  }
  _parts->capture.reset();
  return lines;
}

// Reads the system clipboard, which may still hold text from an earlier test or another program.
QString RequestPopupsBench::clipboardText() const {
  return QGuiApplication::clipboard()->text();
}

}  // namespace desktop::videowall::test

namespace {

// The engine calls the factory when the singleton is first used and owns the bench it returns, so
// each engine has its own.
void registerBench() {
  using desktop::videowall::test::RequestPopupsBench;
  qmlRegisterSingletonType<RequestPopupsBench>("RequestPopupsTest", 1, 0, "RequestPopupsBench",
                                               [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                 return new RequestPopupsBench;
                                               });
}

}  // namespace

// Runs when the application object is constructed, so the type is known before a document imports
// it.
Q_COREAPP_STARTUP_FUNCTION(registerBench)
