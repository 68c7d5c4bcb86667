#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/user_settings_service/user_settings_service.h"

#include <QPointer>

namespace desktop::videowall {

// Passes the user's locale and measurement system on to the user-settings service.
class UserSettingsServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  UserSettingsServiceProxy(UserSettingsService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

private:
  QPointer<UserSettingsService> m_service;
};

}  // namespace desktop::videowall
