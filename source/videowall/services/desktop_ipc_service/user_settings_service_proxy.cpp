/*
 * Applies the locale and measurement system from one command to UserSettingsService, then
 * acknowledges and finishes the call. It reports no state of its own and keeps the inherited empty
 * fillState.
 */
#include "videowall/services/desktop_ipc_service/user_settings_service_proxy.h"

#include <cstdlib>

namespace desktop::videowall {

namespace {
using orvo::desktop::videowall::v1::ipc::VideowallRequest;
using orvo::desktop::videowall::v1::ipc::VideowallState;
}  // namespace

UserSettingsServiceProxy::UserSettingsServiceProxy(UserSettingsService* service, QObject* parent)
    : ServiceProxy(parent), m_service(service) {}

int UserSettingsServiceProxy::requestCase() const { return VideowallRequest::kUserSettingsServiceCommand; }

boost::asio::awaitable<void> UserSettingsServiceProxy::onRequest(VideowallRequest& request,
                                                                 std::shared_ptr<VideowallRequestStream> stream) {
  using orvo::desktop::videowall::v1::ipc::UserSettingsServiceCommand;
  // ProxyManager::onRequest meets both conditions: it drops a null stream and chooses the proxy by
  // request case. Any other caller must do the same, or the process ends here.
  if (!request.has_user_settings_service_command() || !stream) {
    std::abort();
  }
  if (m_service) {
    const auto& settings = request.user_settings_service_command().set_user_settings();
    // Every value other than METRIC selects Imperial.
    m_service->setMeasurementSystem(settings.measurement_system() ==
                                            UserSettingsServiceCommand::SetUserSettings::METRIC
                                        ? UserSettingsService::Metric
                                        : UserSettingsService::Imperial);
    m_service->setLocale(QString::fromStdString(settings.locale()));
    // Written only after both settings are applied; with the service gone, the call finishes
    // unanswered.
    co_await stream->write(emptyAnswer());
  }
  co_await stream->finish();
}

}  // namespace desktop::videowall
