#pragma once

#include "videowall/stores/player/feedback_report_request.h"
#include "videowall/stores/player/report_store.h"

#include <coro_utils/cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <QDateTime>

namespace desktop::videowall {

class IPushService;

class ReportStoreImpl : public ReportStore {
  Q_OBJECT

public:
  // eventTime is the position as the user sees it, in the video's time zone; position is the same
  // moment in seconds since the epoch.
  ReportStoreImpl(const SourceId& source, const QDateTime& eventTime, int64_t position, Timeline::Interval activity,
                  Timeline::Kind kind, bool cloudArchive, const QString& windowId, IPushService& pushService,
                  SendFeedbackOnVideoFunctionalityService& feedbackService, AbstractStore* parent);

  QString getActivityType() const override;
  void copyTextToClipboard(const QString& text) override;
  void setReportType(ReportType::Type type) override;
  ReportType::Type getReportType() const override;
  void sendReport() override;
  bool isWlBuild() const override;

private:
  boost::asio::awaitable<void> sendReportAsync();

  FeedbackSubject m_subject;
  QDateTime m_eventTime;
  QString m_windowId;
  IPushService& m_pushService;
  SendFeedbackOnVideoFunctionalityService& m_feedbackService;
  ReportType::Type m_reportType = ReportType::Type::Unknown;
  CoroUtils::Cancelable m_sending;
};

}  // namespace desktop::videowall
