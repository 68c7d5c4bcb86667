/*
 * Forms the Qt front of the updater: the configuration converts Qt values into a shared context,
 * and the client runs an AppUpdater on it and emits a signal when an update is ready. Standard
 * exceptions are logged here instead of reaching the application. A failed configuration leaves a
 * null context, a client built from it has no updater, and its calls then log an error and return.
 */
#include "nexver/updater_client.h"

#include "app_updater.h"
#include "log.h"
#include "updater_client_context.h"
#include "version_of.h"

#include <QCoreApplication>

// ---- configuration ----

UpdaterClientConfig::UpdaterClientConfig(const QVersionNumber& currentVersion, const QDir& installDirectory,
                                         const QString& appExecutableName, const QUrl& baseUpdateUrl,
                                         const QDir& tempDirectory, const QDir& logsDirectory,
                                         const QString& publicKey, const QMap<QString, QString>& headers)
{
  try {
    std::map<std::string, std::string> requestHeaders;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
      requestHeaders[it.key().toStdString()] = it.value().toStdString();
    // A default QDir is the working directory, never a temporary directory: it counts as no path.
    const std::filesystem::path tempPath =
        tempDirectory.path() == QLatin1String(".") ? std::filesystem::path()
                                                    : std::filesystem::path(tempDirectory.absolutePath().toStdString());
    Updates::AppConfig config(versionOf(currentVersion), baseUpdateUrl.toString().toStdString(), tempPath,
                              std::move(requestHeaders));
    // The context takes over the config by move. If anything above throws, context_ stays null,
    // which isValid() reports.
    context_ = std::make_shared<UpdaterClientContext>(std::move(config), installDirectory, appExecutableName,
                                                      logsDirectory, publicKey.toStdString());
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Failed to create UpdaterClientConfig: ", e.what());
  }
}

UpdaterClientConfig::~UpdaterClientConfig() = default;

bool UpdaterClientConfig::isValid() const
{
  return context_ != nullptr;
}

std::shared_ptr<UpdaterClientContext> UpdaterClientConfig::context() const
{
  // Shared ownership lets a client go on after the configuration object is destroyed.
  return context_;
}

// ---- private part ----

class UpdaterClientPrivate : public Updates::AppUpdaterObserver
{
public:
  // Runs while the client is still being constructed: its QObject base exists but d is not set
  // yet, so just the reference is kept. Failure leaves appUpdater null and does not throw.
  UpdaterClientPrivate(UpdaterClient& client, const UpdaterClientConfig& config) : client(client)
  {
    context = config.context();
    if (!context) {
      NEXVER_LOG(error, "Trying to create UpdaterClient with invalid configuration");
      return;
    }
    try {
      // The updater receives members of the context and this object as observer, so both must be
      // there as long as it is.
      appUpdater = std::make_unique<Updates::AppUpdater>(context->config, context->checkerFactory,
                                                         context->packageDownloader, context->packageInstaller, *this);
    } catch (const std::exception& e) {
      NEXVER_LOG(error, "Failed to create UpdaterClient: ", e.what());
    }
  }

  ~UpdaterClientPrivate() override
  {
    // The updater goes first because it was built on the context. Spelling the order out keeps it
    // correct even if the fields are rearranged.
    appUpdater.reset();
    context.reset();
  }

  void onUpdateReady(Updates::UpdatePtr update) override
  {
    // The parameter shares ownership of the update, so the metadata stays valid through the
    // signal.
    const std::string& version = update->metadata().versionString();
    // Slots connected directly run before this returns, still inside the updater's notification.
    Q_EMIT client.updateAvailable(QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())));
  }

  UpdaterClient& client;
  std::shared_ptr<UpdaterClientContext> context;
  // Null when the configuration was invalid or construction failed; the public calls test it
  // first.
  std::unique_ptr<Updates::AppUpdater> appUpdater;
};

// ---- client ----

UpdaterClient::UpdaterClient(const UpdaterClientConfig& config)
    : QObject(nullptr), d(std::make_unique<UpdaterClientPrivate>(*this, config))
{
}

// Defaulted here because destroying d needs the complete private class, which this source defines.
UpdaterClient::~UpdaterClient() = default;

void UpdaterClient::checkForUpdates()
{
  if (!d->appUpdater) {
    NEXVER_LOG(error, "UpdaterClient is not initialized, cannot check for updates");
    return;
  }
  try {
    NEXVER_LOG(info, "Checking for updates...");
    // Exceptions stop here since Qt does not support them passing through its signal and event
    // handling, from where an application may well call this.
    d->appUpdater->checkForUpdates();
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Exception in checkForUpdates: ", e.what());
  }
}

bool UpdaterClient::installUpdate()
{
  if (!d->appUpdater) {
    NEXVER_LOG(error, "UpdaterClient is not initialized, cannot install update");
    return false;
  }
  try {
    NEXVER_LOG(info, "Installing update...");
    // False can mean the updater's own refusal, a missing updater or an exception; the log tells
    // the last two apart.
    return d->appUpdater->installUpdate();
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Exception in installUpdate: ", e.what());
    return false;
  }
}

void UpdaterClient::stop()
{
  // Without an updater nothing can be running, so returning is enough.
  if (!d->appUpdater) {
    NEXVER_LOG(error, "UpdaterClient is not initialized, cannot stop updater");
    return;
  }
  try {
    NEXVER_LOG(info, "Stopping updater...");
    d->appUpdater->stop();
  } catch (const std::exception& e) {
    NEXVER_LOG(error, "Exception in stop: ", e.what());
  }
}
