#pragma once

#include "i_url_service.h"

#include <QString>

#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace desktop::videowall {

// Linux delivers no file-open events: a start with a link forwards it to the running instance over
// a local socket in the user's runtime directory, and this service hands what arrives to openUrl.
// Only processes of the same user can connect.
class UrlServiceLinux : public IUrlService {
  Q_OBJECT

public:
  explicit UrlServiceLinux(QObject* parent);

  // Starts receiving links.
  void init(const boost::property_tree::ptree& configuration) override;

  // Where the running instance receives links: in the user's runtime directory; empty when the
  // user has none.
  static QString socketPath();

  // Hands `link` to the running instance; true only when it took the link.
  static bool forwardUrl(const QString& link,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
  bool listen();
  void receive(QLocalSocket* socket);

  QLocalServer* _server = nullptr;
};

}  // namespace desktop::videowall
