/*
 * Runs the updater client against a local HTTP server, from building its configuration to
 * announcing, stopping and trying to install an update. The fixture publishes a package and its
 * signed metadata into the directory the server is given, and the client's configuration holds the
 * public key of the same pair. A check fetches the metadata, compares versions, downloads the
 * package into the tmp directory and emits updateAvailable. The outcome arrives later, so the
 * tests start a check and then wait for the signal, a log line or a file.
 */
#include "nexver/update_signer.h"
#include "nexver/updater_client.h"
#include "nexver/updater_client_config.h"

#include "nexver_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace fs = std::filesystem;
using Level = LoggerCapture::Level;
using namespace nexver_test;

namespace {

QString qs(const fs::path& path)
{
  return QString::fromStdString(path.string());
}

QDir dirOf(const fs::path& path)
{
  return QDir(qs(path));
}

// Runs first, in its own process under CTest: no QCoreApplication exists yet.
TEST(NexverUpdaterClientConfig, BuiltBeforeTheApplicationStillWorksAndWarns)
{
  // Fails at once if an earlier test in the same process has already created the application,
  // since the warning could then not be provoked.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  const auto [publicKey, privateKey] = UpdateSigner::generateSigningKeyPubPriv();
  TemporaryDirectory directory;
  LoggerCapture capture;
  const UpdaterClientConfig config(QVersionNumber(1, 0), dirOf(directory.path()), "Orvo", QUrl("http://127.0.0.1/"),
                                   dirOf(directory.path() / "tmp"), dirOf(directory.path()), publicKey, {});
  EXPECT_TRUE(config.isValid());
  EXPECT_TRUE(logged(capture, Level::Warning,
                     "UpdaterClientContext is created while QCoreApplication is not initialized. This leads to "
                     "improper QNetworkAccessManager initialization and may cause issues with network operations."));
}

class NexverUpdaterClient : public ::testing::Test
{
protected:
  // The comma expressions fix an order: the application exists before the server is built, and the
  // www directory before the server is given it. This relies on directory, root and server being
  // declared in that sequence, because members are initialised in declaration order.
  NexverUpdaterClient() : root((ensureApplication(), directory.path() / "www")), server((fs::create_directory(root), root))
  {
    std::tie(publicKey, privateKey) = UpdateSigner::generateSigningKeyPubPriv();
  }

  // A real package archive and its signed metadata, as the publisher makes them.
  void publish(const QVersionNumber& version, const QString& versionText, const std::string& packageName = "Orvo.zip",
               const std::string& kind = "tree-zip")
  {
    // The archive has to be complete before signing, because the metadata records its size and
    // hash. The metadata name is fixed, so publishing again replaces the earlier release.
    makeArchive(kind, root / packageName);
    ASSERT_TRUE(UpdateSigner::signUpdate(QFileInfo(qs(root / packageName)), privateKey, version, versionText,
                                         QFileInfo(qs(root / "update_metadata.gz"))));
  }

  std::unique_ptr<UpdaterClientConfig> config(const QVersionNumber& current, const QUrl& url,
                                              const QMap<QString, QString>& headers = {})
  {
    return std::make_unique<UpdaterClientConfig>(current, dirOf(directory.path() / "Orvo.app"), "Orvo", url,
                                                 dirOf(directory.path() / "tmp"), dirOf(directory.path() / "logs"),
                                                 publicKey, headers);
  }

  TemporaryDirectory directory;
  fs::path root;
  HttpServer server;
  QString publicKey;
  QString privateKey;
};

TEST_F(NexverUpdaterClient, InvalidConfigurationsSayWhy)
{
  struct Case
  {
    QUrl url;
    QString key;
    QDir temp;
    std::string line;
  };
  const QUrl good(QString::fromStdString(server.url()));
  const QDir temp = dirOf(directory.path() / "tmp");
  // One input is wrong in each case, so the logged reason belongs to that input. A file URL is
  // well formed and still refused because of its scheme.
  const std::vector<Case> cases = {
      {QUrl(), publicKey, temp,
       "Failed to create UpdaterClientConfig: AppConfig: Base update download URL cannot be empty"},
      {QUrl("file:///srv/updates/"), publicKey, temp,
       "Failed to create UpdaterClientConfig: AppConfig: Base update download URL must use http or https"},
      {good, "c2hvcnQ=", temp, "Failed to create UpdaterClientConfig: Invalid Ed25519 public key"},
      {good, "", temp, "Failed to create UpdaterClientConfig: Invalid Ed25519 public key"},
      // A default QDir would be the working directory, whose files the updater must never touch.
      {good, publicKey, QDir(), "Failed to create UpdaterClientConfig: AppConfig: Temporary directory path cannot be empty"},
      {good, publicKey, QDir(QString()),
       "Failed to create UpdaterClientConfig: AppConfig: Temporary directory path cannot be empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    LoggerCapture capture;
    const UpdaterClientConfig invalid(QVersionNumber(1), dirOf(directory.path()), "Orvo", c.url, c.temp,
                                      dirOf(directory.path()), c.key, {});
    EXPECT_FALSE(invalid.isValid());
    EXPECT_FALSE(invalid.context());
    EXPECT_EQ(countLogged(capture, Level::Error, c.line), 1u) << ::testing::PrintToString(lines(capture));
  }
}

TEST_F(NexverUpdaterClient, ClientOfAnInvalidConfigurationOnlyLogs)
{
  LoggerCapture capture;
  const UpdaterClientConfig invalid(QVersionNumber(1), dirOf(directory.path()), "Orvo", QUrl(),
                                    dirOf(directory.path() / "tmp"), dirOf(directory.path()), publicKey, {});
  UpdaterClient client(invalid);
  QSignalSpy spy(&client, &UpdaterClient::updateAvailable);
  client.checkForUpdates();
  client.stop();
  EXPECT_FALSE(client.installUpdate());
  // Lets the event loop run for a while, so that a signal or request started by mistake has time
  // to show before the counts are checked.
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(spy.count(), 0);
  for (const std::string line :
       {"Trying to create UpdaterClient with invalid configuration", "UpdaterClient is not initialized, cannot check for updates",
        "UpdaterClient is not initialized, cannot stop updater", "UpdaterClient is not initialized, cannot install update"})
    EXPECT_EQ(countLogged(capture, Level::Error, line), 1u) << line;
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(NexverUpdaterClient, FindsDownloadsVerifiesAndAnnouncesAnUpdate)
{
  publish(QVersionNumber(2, 0, 1), "Orvo 2.0 (spring)");
  auto configuration = config(QVersionNumber(1, 9), QUrl(QString::fromStdString(server.url("updates"))),
                              {{"X-Zeta", "z"}, {"X-Alpha", "a"}});
  ASSERT_TRUE(configuration->isValid());
  UpdaterClient client(*configuration);
  configuration.reset(); // the client keeps what it needs
  QSignalSpy spy(&client, &UpdaterClient::updateAvailable);

  LoggerCapture capture;
  EXPECT_FALSE(client.installUpdate()); // nothing found yet
  EXPECT_TRUE(logged(capture, Level::Error, "No valid update package to install!"));
  client.checkForUpdates();
  EXPECT_TRUE(logged(capture, Level::Info, "Checking for updates..."));
  ASSERT_TRUE(waitFor([&] { return spy.count() > 0; })) << ::testing::PrintToString(lines(capture));
  EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Orvo 2.0 (spring)"));
  EXPECT_EQ(readFile(directory.path() / "tmp" / "Orvo.zip"), readFile(root / "Orvo.zip"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("/updates/update_metadata.gz"), std::string::npos);
  std::string first = requests[0];
  // HTTP header names ignore case and the network library may change it, so the request is lowered
  // before searching. The order follows from QMap, which iterates by key: X-Alpha goes out before
  // X-Zeta although it was given second.
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_LT(first.find("x-alpha"), first.find("x-zeta"));
  EXPECT_NE(requests[1].find("/updates/Orvo.zip"), std::string::npos);
  // The extra headers belong to the metadata request, not to the package download. This request is
  // not lowered, so both spellings are looked for.
  EXPECT_EQ(requests[1].find("X-Alpha"), std::string::npos);
  EXPECT_EQ(requests[1].find("x-alpha"), std::string::npos);

  // A second check finds the package in place and announces it again without a download.
  client.checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return spy.count() == 2; }));
  // Two requests from the first check plus one for the metadata make 3; a repeated download would
  // make 4.
  EXPECT_EQ(server.requests().size(), 3u);

  // This platform has no installer: installation fails loudly, the verified package stays.
  EXPECT_FALSE(client.installUpdate());
  EXPECT_TRUE(logged(capture, Level::Info, "Installing update..."));
  EXPECT_TRUE(logged(capture, Level::Error, "Installing update packages is not supported on this platform"));
  EXPECT_TRUE(fs::exists(directory.path() / "tmp" / "Orvo.zip"));
}

TEST_F(NexverUpdaterClient, RunningVersionComesFromTheFirstFourSegments)
{
  struct Case
  {
    QVersionNumber running;
    QVersionNumber published;
    bool announced;
  };
  const std::vector<Case> cases = {
      {QVersionNumber({1, 2}), QVersionNumber({1, 2, 0, 0}), false},
      {QVersionNumber({1, 2}), QVersionNumber({1, 2, 0, 1}), true},
      {QVersionNumber({1, 2, 3, 4, 5}), QVersionNumber({1, 2, 3, 4}), false},
      {QVersionNumber({1, 2, 3, 4, 5}), QVersionNumber({1, 2, 3, 5}), true},
      {QVersionNumber({3}), QVersionNumber({2, 9, 9, 9}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.running.toString().toStdString() + " vs " + c.published.toString().toStdString());
    publish(c.published, c.published.toString());
    auto configuration = config(c.running, QUrl(QString::fromStdString(server.url())));
    UpdaterClient client(*configuration);
    QSignalSpy spy(&client, &UpdaterClient::updateAvailable);
    LoggerCapture capture;
    client.checkForUpdates();
    // Waiting for either outcome lets the cases without an update end on the log line instead of
    // running into the timeout.
    ASSERT_TRUE(waitFor([&] { return spy.count() > 0 || logged(capture, Level::Info, "App is up to date"); }));
    EXPECT_EQ(spy.count() > 0, c.announced);
  }
}

TEST_F(NexverUpdaterClient, StopCancelsThePackageDownload)
{
  publish(QVersionNumber(5), "5", "slow-Orvo.tar", "big");
  auto configuration = config(QVersionNumber(1), QUrl(QString::fromStdString(server.url())));
  auto client = std::make_unique<UpdaterClient>(*configuration);
  QSignalSpy spy(client.get(), &UpdaterClient::updateAvailable);
  LoggerCapture capture;
  client->checkForUpdates();
  const fs::path package = directory.path() / "tmp" / "slow-Orvo.tar";
  // Bytes on disk prove that the package transfer has begun; stopping earlier could cancel the
  // metadata request instead.
  ASSERT_TRUE(waitFor([&] { return fs::exists(package) && fs::file_size(package) > 0; }));
  client->stop();
  // No wait comes between stop and these checks, so the cancelling, its error message and the
  // removal of the partial file must be finished when stop returns.
  EXPECT_TRUE(logged(capture, Level::Info, "Stopping updater..."));
  EXPECT_EQ(countLogged(capture, Level::Error, "Failed to download update package"), 1u);
  EXPECT_FALSE(fs::exists(package));

  // Destroying a client in the middle of a download aborts it silently for the application.
  client->checkForUpdates();
  // The partial file was removed above, so its return shows that a stopped client can start a new
  // check.
  ASSERT_TRUE(waitFor([&] { return fs::exists(package) && fs::file_size(package) > 0; }));
  client.reset();
  spin(std::chrono::milliseconds(100));
  // Covers both downloads: neither the stopped nor the destroyed one may announce an update.
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(fs::exists(package));
}

} // namespace
