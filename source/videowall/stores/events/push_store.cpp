/*
 * Passes the push service's messages on to the one window whose id they carry. Messages arrive
 * either with finished texts, which are forwarded as they are, or with an error key, which is
 * first looked up in a table of text ids. The connections are made once, in init(), either
 * straight from the constructor that gets a service or from componentComplete() for a store
 * created in QML. The window id is compared for each message, so stores of several windows can
 * listen to one service.
 */
#include "push_store.h"

#include "videowall/application/application.h"
#include "videowall/services/push_service/i_push_service.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(push_store, "push_store")

namespace desktop::videowall {

namespace {

using Texts = std::pair<QString, QString>;

// Error keys and their title and description ids; a key outside the table reads as "kBadRequest".
const QHash<QString, Texts>& errorTexts() {
  // Built on the first call and constant from then on, which is what lets textsOf() hand out
  // references into it.
  static const QHash<QString, Texts> table{
      {QStringLiteral("kArchiveOutOfRequestedTimeRange"),
       {QStringLiteral("archive_out_of_requested_time_range_title"),
        QStringLiteral("archive_out_of_requested_time_range_descr")}},
      {QStringLiteral("kTooManyParallelExports"),
       {QStringLiteral("too_many_parallel_exports_title"), QStringLiteral("too_many_parallel_exports_descr")}},
      {QStringLiteral("kPrivacyManagerNotFound"), {QStringLiteral("no_privacy_manager_space"), QString()}},
      {QStringLiteral("kBadRequest"),
       {QStringLiteral("bad_request_error_title"), QStringLiteral("bad_request_error_descr")}},
      {QStringLiteral("kSpaceNotFound"), {QStringLiteral("space_not_found_title"), QStringLiteral("space_not_found_descr")}},
      {QStringLiteral("kPermissionDenied"),
       {QStringLiteral("no_permissions_settings_title"), QStringLiteral("no_permissions_settings_descr")}},
      {QStringLiteral("kChannelNotFound"),
       {QStringLiteral("channel_not_found_title"), QStringLiteral("channel_not_found_descr")}},
      {QStringLiteral("kVideoEdgeNotFound"),
       {QStringLiteral("video_edge_not_found_title"), QStringLiteral("video_edge_not_found_descr")}},
      {QStringLiteral("kVideoEdgeIsOffline"), {QStringLiteral("video_edge_not_found_descr"), QStringLiteral("device_offline")}},
      {QStringLiteral("kPtzPresetNotFound"),
       {QStringLiteral("ptz_preset_not_found_title"), QStringLiteral("ptz_preset_not_found_descr")}},
      {QStringLiteral("kPresetNotFound"),
       {QStringLiteral("ptz_preset_not_found_title"), QStringLiteral("ptz_preset_not_found_descr")}},
      {QStringLiteral("kPtzTemporaryUnavailable"),
       {QStringLiteral("media_dev_not_available_title"), QStringLiteral("ptz_unavailable_descr")}},
      {QStringLiteral("kPtzOperationNotSupported"),
       {QStringLiteral("video_edge_not_found_descr"), QStringLiteral("ptz_not_supported_descr")}},
      {QStringLiteral("kPtzOperationFailed"),
       {QStringLiteral("video_edge_not_found_descr"), QStringLiteral("ptz_operation_failed")}},
  };
  return table;
}

// An unlisted key such as "kOther" gives the pair "bad_request_error_title" and
// "bad_request_error_descr". The "kBadRequest" entry must stay in the table, because the fallback
// dereferences its lookup without a check.
const Texts& textsOf(const QString& key) {
  const auto& table = errorTexts();
  const auto found = table.constFind(key);
  return found != table.cend() ? *found : *table.constFind(QStringLiteral("kBadRequest"));
}

}  // namespace

// Connects to nothing: the window id is not known yet, and init() turns away an empty one.
PushStore::PushStore(QObject* parent) : QObject(parent) {}

PushStore::PushStore(QString windowId, IPushService* service, QObject* parent)
    : QObject(parent), _windowId(std::move(windowId)) {
  init(service);
}

// Nothing to prepare here; the work waits for componentComplete(), when QML has assigned the
// properties.
void PushStore::classBegin() {}

void PushStore::componentComplete() {
  auto* application = qobject_cast<Application*>(QCoreApplication::instance());
  // When the running application object is not an Application, a null service goes to init(),
  // which logs it and leaves the store unconnected.
  init(application ? application->serviceContainer().get<IPushService>() : nullptr);
}

// Meant to run once per store: a second run would add the same connections again and each message
// would be shown twice.
void PushStore::init(IPushService* service) {
  // With both missing, the log names the push service. Refusing an empty id also keeps a store
  // without a window from matching messages whose id is empty.
  if (!service || _windowId.isEmpty()) {
    qCCritical(push_store) << "Push store without" << (service ? "window id" : "push service");
    return;
  }
  // These two carry an error key and go to methods that check the window themselves. The
  // connections below use lambdas to check and then drop the window id, which this store's own
  // signals do not carry.
  connect(service, &IPushService::buildPopup, this, &PushStore::buildPopup);
  connect(service, &IPushService::buildSnackbar, this, &PushStore::buildSnackbar);
  // Passing this as the context object ends the connection with the store, so the lambda cannot
  // run with a dangling pointer.
  connect(service, &IPushService::showPopup, this,
          [this](const QString& title, const QString& subtitle, bool isPositive, const QString& windowId) {
            if (!isWindowValid(windowId)) {
              return;
            }
            qCInfo(push_store) << "Show Popup" << title << subtitle << isPositive;
            Q_EMIT showPopup(title, subtitle, isPositive);
          });
  connect(service, &IPushService::showSnackbar, this,
          [this](const QString& title, const QString& subtitle, bool isPositive, const QString& windowId) {
            if (!isWindowValid(windowId)) {
              return;
            }
            qCInfo(push_store) << "Show snackbar" << title << subtitle << isPositive;
            Q_EMIT showSnackbar(title, subtitle, isPositive);
          });
  // Shown and hidden by separate messages, each checked against the window id, so hiding one
  // window's popup leaves another window's in place.
  connect(service, &IPushService::showBlockingPopup, this, [this](const QString& windowId) {
    if (!isWindowValid(windowId)) {
      return;
    }
    qCInfo(push_store) << "Show blocking popup" << windowId;
    Q_EMIT showBlockingPopup();
  });
  connect(service, &IPushService::hideBlockingPopup, this, [this](const QString& windowId) {
    if (!isWindowValid(windowId)) {
      return;
    }
    qCInfo(push_store) << "Hide blocking popup" << windowId;
    Q_EMIT hideBlockingPopup();
  });
}

void PushStore::buildPopup(const QString& key, bool isPositive, const QString& windowId) {
  if (!isWindowValid(windowId)) {
    return;
  }
  // The reference points into the static table, so it stays valid while the slots of showPopup
  // run.
  const Texts& texts = textsOf(key);
  qCInfo(push_store) << "Show popup" << texts << isPositive;
  Q_EMIT showPopup(texts.first, texts.second, isPositive);
}

// Uses the same table as buildPopup, so a key gives the same texts in either form.
void PushStore::buildSnackbar(const QString& key, bool isPositive, const QString& windowId) {
  if (!isWindowValid(windowId)) {
    return;
  }
  const Texts& texts = textsOf(key);
  qCInfo(push_store) << "Show snackbar" << texts << isPositive;
  Q_EMIT showSnackbar(texts.first, texts.second, isPositive);
}

// An exact, case-sensitive match; there is no value that addresses all windows at once.
bool PushStore::isWindowValid(const QString& windowId) const {
  return windowId == _windowId;
}

}  // namespace desktop::videowall
