#include "videowall/stores/player/report_store_impl.h"

#include "videowall/rpc/response_case_name.h"
#include "videowall/services/push_service/i_push_service.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcReportStore, "report_store")

namespace desktop::videowall {

ReportStoreImpl::ReportStoreImpl(const SourceId& source, const QDateTime& eventTime, int64_t position,
                                 Timeline::Interval activity, Timeline::Kind kind, bool cloudArchive,
                                 const QString& windowId, IPushService& pushService,
                                 SendFeedbackOnVideoFunctionalityService& feedbackService, AbstractStore* parent)
    : ReportStore(parent),
      m_subject{source, position, activity, kind, cloudArchive},
      m_eventTime(eventTime),
      m_windowId(windowId),
      m_pushService(pushService),
      m_feedbackService(feedbackService) {
  setIsDetectionMissed(kind == Timeline::kPermanentRecord || kind == Timeline::kMotion);
  // Follows the context's locale and clock while the popup is open.
  bindableReportDateSting().setBinding([this] { return formatDateTime(m_eventTime); });
}

QString ReportStoreImpl::getActivityType() const {
  switch (m_subject.kind) {
    case Timeline::kVehicle:
      return QStringLiteral("vehicle_detector_filter");
    case Timeline::kPet:
      return QStringLiteral("animal_detector_filter");
    case Timeline::kHuman:
      return QStringLiteral("human_detector_filter");
    default:
      return {};
  }
}

void ReportStoreImpl::copyTextToClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
  // The copied text stays out of the log: it may be anything the user or the cloud wrote.
  qCInfo(lcReportStore) << "Text was set to clipboard";
}

void ReportStoreImpl::setReportType(ReportType::Type type) {
  if (type == m_reportType) {
    return;
  }
  m_reportType = type;
  Q_EMIT reportTypeChanged();
}

ReportType::Type ReportStoreImpl::getReportType() const {
  return m_reportType;
}

void ReportStoreImpl::sendReport() {
  // One report at a time: a second click while the first is on its way must not send it twice.
  if (isReportInProgress()) {
    return;
  }
  setIsReportInProgress(true);
  m_sending = CoroUtils::spawn(QtAsio::Executor<true>(this), sendReportAsync());
}

bool ReportStoreImpl::isWlBuild() const {
  return false;
}

boost::asio::awaitable<void> ReportStoreImpl::sendReportAsync() {
  const auto request = createReportRequest(m_subject, m_reportType, reportText());
  try {
    const auto response = co_await m_feedbackService.sendFeedbackOnVideoFunctionality(request);
    if (response.has_success()) {
      Q_EMIT m_pushService.showSnackbar(QStringLiteral("send_feedback_success_title"),
                                        QStringLiteral("send_feedback_success_descr"), true, m_windowId);
    } else {
      Q_EMIT m_pushService.buildSnackbar(QString::fromStdString(rpc::failureCaseName(response)), false, m_windowId);
    }
  } catch (const std::exception& error) {
    // The popup closes either way: the user must learn that the report did not go.
    qCCritical(lcReportStore) << "Feedback sending failed" << error.what();
    Q_EMIT m_pushService.buildSnackbar(QStringLiteral("kBadRequest"), false, m_windowId);
  }
  setIsReportInProgress(false);
}

}  // namespace desktop::videowall
