/*
 * Tests the updater from the metadata request to the installer call against a loopback HTTP
 * server, then its settings, file-system layer and package verifier on their own. The fixture
 * signs metadata with a fresh key pair, compresses it and writes it into the served directory.
 * checkForUpdates() starts the work, and waitFor() runs the event loop until the observer is
 * called, a request is logged or an expected log line appears. Outcomes are read from captured log
 * lines, the server's request log, the files on disk and the recording installer and observer, so
 * the exact log texts are part of what is tested.
 */
#include "app_updater.h"
#include "ed25519.h"
#include "filesystem.h"
#include "temp_directory.h"
#include "gzip.h"
#include "update_checker.h"
#include "updater_client_context.h"

#include "nexver_test_support.h"

#include "logger/crypto_wrapper.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace fs = std::filesystem;
using Level = LoggerCapture::Level;
using namespace nexver_test;
using Updates::Version;

namespace {

// Takes the installer's place: it counts the calls, keeps the package path and returns whatever
// `result` a test has set, so both outcomes can be played without installing anything.
class RecordingInstaller : public Updates::PackageInstaller
{
public:
  bool installPackage(const Updates::Update& update) override
  {
    ++calls;
    installedPath = update.packagePath();
    return result;
  }
  bool result = true;
  int calls = 0;
  fs::path installedPath;
};

// Counts the reports and keeps the latest update. `last` is first filled by a report, so tests
// wait for `calls` to rise before they dereference it.
class RecordingObserver : public Updates::AppUpdaterObserver
{
public:
  void onUpdateReady(Updates::UpdatePtr update) override
  {
    ++calls;
    last = std::move(update);
  }
  int calls = 0;
  Updates::UpdatePtr last;
};

// A publisher on the loopback server and an updater wired as the client wires it.
class NexverUpdateFlow : public ::testing::Test
{
protected:
  // Members are initialised in the order of their declaration, and the comma expressions use that:
  // the application exists before the server's QProcess and the network manager are built, and the
  // www directory exists before the server is started on it. tempDir is only a path here; nothing
  // creates the directory yet.
  NexverUpdateFlow()
      : root((ensureApplication(), directory.path() / "www")),
        server((fs::create_directory(root), root)),
        tempDir(directory.path() / "tmp")
  {
    Updates::Ed25519::generateEd25519KeyPair(publicKey, privateKey);
    verifier = std::make_unique<Updates::Ed25519::Ed25519SignatureVerifier>(publicKey);
    deserializer = std::make_unique<Updates::JsonMetadataDeserializer>(*verifier);
    build(server.url());
  }

  // Replaces the updater and what it is made of, for a different URL, version or stall bound. The
  // keys, verifier and deserializer stay, so metadata signed earlier in the test is still
  // accepted. tempDir is read here, so a test that changes it has to call build() again.
  void build(const std::string& baseUrl, Version current = Version(1, 2, 3, 4),
             std::chrono::milliseconds stallTimeout = Updates::kTransferStallTimeout)
  {
    // The updater goes first, then the factory, because both were built from the config and
    // downloaders replaced below and must not outlive them.
    appUpdater.reset();
    factory.reset();
    config = std::make_unique<Updates::AppConfig>(current, baseUrl, tempDir,
                                                  std::map<std::string, std::string>{{"X-Client", "test"}});
    // The extra header from the config is given to the metadata downloader and not to the package
    // downloader.
    metadataDownloader =
        std::make_unique<Updates::QtMetadataDownloader>(manager, config->requestHeaders, stallTimeout);
    packageDownloader = std::make_unique<Updates::QtUpdatePackageDownloader>(manager, stallTimeout);
    factory = std::make_unique<Updates::UpdateCheckerImplFactory>(*config, *metadataDownloader, decompressor,
                                                                  *deserializer, packageVerifier);
    appUpdater = std::make_unique<Updates::AppUpdater>(*config, *factory, *packageDownloader, installer, observer);
  }

  // Publishes a package and its signed metadata; `servedContent` replaces what is served, when given.
  void publish(Version version, const std::string& packageName, const std::string& content,
               const std::optional<std::string>& servedContent = std::nullopt,
               const std::function<void(std::string&)>& tamper = nullptr)
  {
    writeFile(root / packageName, content);
    // The hash is taken while the file still holds `content`. If other bytes replace it below, the
    // signed hash and size go on describing the genuine package, and the download no longer
    // matches them.
    const std::string hash = CryptoWrapper::calculateFileSha256(root / packageName);
    if (servedContent)
      writeFile(root / packageName, *servedContent);
    const Updates::Metadata metadata(hash, content.size(), version, "Release " + version.toString(), packageName,
                                     "desktop_cpp_modules/Updater.exe");
    const Updates::Ed25519::Ed25519MetadataSigner signer(privateKey);
    std::string text = Updates::JsonMetadataSerializer(signer).serialize(metadata);
    // The change comes after signing and before compression, so the archive still unpacks and the
    // signature is what no longer fits.
    if (tamper)
      tamper(text);
    const auto compressed = Archive::Gzip::compressString(text);
    writeFile(root / "update_metadata.gz", std::string(compressed.begin(), compressed.end()));
  }

  // Counts over the whole life of the server, so the number grows across the rounds of a loop. The
  // leading slash and closing quote make the match exact: a request for /slow/update_metadata.gz
  // does not count for update_metadata.gz.
  std::size_t requestsFor(const std::string& path) const
  {
    std::size_t count = 0;
    for (const auto& request : server.requests())
      if (request.find("\"path\": \"/" + path + "\"") != std::string::npos)
        ++count;
    return count;
  }

  // Destruction runs from the bottom up: the updater goes before the observer, installer and
  // downloaders it was given, and the server process ends before `directory` removes the files it
  // serves.
  TemporaryDirectory directory;
  fs::path root;
  HttpServer server;
  fs::path tempDir;
  std::string publicKey;
  std::string privateKey;
  QNetworkAccessManager manager;
  Updates::GzipMetadataDecompressor decompressor;
  std::unique_ptr<Updates::Ed25519::Ed25519SignatureVerifier> verifier;
  std::unique_ptr<Updates::JsonMetadataDeserializer> deserializer;
  Updates::PackageVerifierImpl packageVerifier;
  std::unique_ptr<Updates::AppConfig> config;
  std::unique_ptr<Updates::QtMetadataDownloader> metadataDownloader;
  std::unique_ptr<Updates::QtUpdatePackageDownloader> packageDownloader;
  std::unique_ptr<Updates::UpdateCheckerImplFactory> factory;
  RecordingInstaller installer;
  RecordingObserver observer;
  std::unique_ptr<Updates::AppUpdater> appUpdater;
};

TEST_F(NexverUpdateFlow, NewerUpdateIsDownloadedVerifiedAndReported)
{
  // An earlier update left its package in the updater's own temporary directory.
  std::error_code error;
  // Created through the updater's own function, which is what lets the check empty it; a directory
  // made by other means keeps its files, as FilesTheUpdaterDidNotPutThereSurvive shows.
  ASSERT_TRUE(Updates::createOwnedTempDirectory(tempDir, error));
  writeFile(tempDir / "old-package.zip", "left from an earlier update");
  // The space in the name has to come through unchanged in the package path and in the download
  // URL compared below.
  publish(Version(1, 2, 3, 5), "Package 1.2.3.5.zip", std::string(50000, 'n'));
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return observer.calls > 0; })) << ::testing::PrintToString(lines(capture));
  EXPECT_EQ(observer.last->metadata().versionString(), "Release 1.2.3.5");
  EXPECT_EQ(observer.last->packagePath(), tempDir / "Package 1.2.3.5.zip");
  EXPECT_EQ(observer.last->getDownloadUrl(), server.url("Package 1.2.3.5.zip"));
  EXPECT_EQ(readFile(tempDir / "Package 1.2.3.5.zip"), std::string(50000, 'n'));
  EXPECT_FALSE(fs::exists(tempDir / "old-package.zip"));
  EXPECT_TRUE(appUpdater->updateIsReady());
  EXPECT_TRUE(logged(capture, Level::Debug, "Checking update using url " + server.url("update_metadata.gz")));
  EXPECT_TRUE(logged(capture, Level::Info, "Found a new update: 1.2.3.5"));
  EXPECT_TRUE(logged(capture, Level::Info, "Update package is ready to be installed"));

  // The metadata request carries the extra header; the package request does not.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("update_metadata.gz"), std::string::npos);
  EXPECT_NE(requests[0].find("test"), std::string::npos);
  EXPECT_EQ(requests[1].find("\"test\""), std::string::npos);

  // installUpdate() hands back the installer's own result. The update stays ready after a
  // successful call, so the second call reaches the installer too and the count is 2.
  installer.result = true;
  EXPECT_TRUE(appUpdater->installUpdate());
  installer.result = false;
  EXPECT_FALSE(appUpdater->installUpdate());
  EXPECT_EQ(installer.calls, 2);
  EXPECT_EQ(installer.installedPath, tempDir / "Package 1.2.3.5.zip");
}

TEST_F(NexverUpdateFlow, PackageAlreadyInPlaceIsReportedWithoutADownload)
{
  publish(Version(2, 0, 0, 0), "pkg.zip", "package body");
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return observer.calls == 1; }));
  // A marker in the updater's own directory: had the second check emptied the directory and
  // downloaded again, this file would be gone.
  writeFile(tempDir / "unrelated", "kept");
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return observer.calls == 2; }));
  // The one request is from the first check; the second found the package on disk.
  EXPECT_EQ(requestsFor("pkg.zip"), 1u);
  EXPECT_TRUE(fs::exists(tempDir / "unrelated"));
  EXPECT_TRUE(logged(capture, Level::Debug, "Update is already downloaded"));
}

TEST_F(NexverUpdateFlow, VersionNotNewerEndsTheCheckAndRemovesTheTempDir)
{
  for (const Version& published : {Version(1, 2, 3, 4), Version(1, 2, 3, 3), Version(0, 9, 9, 9)}) {
    SCOPED_TRACE(published.toString());
    std::error_code error;
    // Each round ends with the directory removed, so the next has to make it again.
    ASSERT_TRUE(Updates::createOwnedTempDirectory(tempDir, error));
    writeFile(tempDir / "pkg.zip", "an earlier package");
    publish(published, "pkg.zip", "body");
    LoggerCapture capture;
    appUpdater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Info, "App is up to date"); }));
    EXPECT_FALSE(fs::exists(tempDir));
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(requestsFor("pkg.zip"), 0u);
  }
}

// A check whose metadata or package transfer stalls ends once nothing has arrived for the stall bound,
// so the next check asks the server again instead of waiting behind it.
TEST_F(NexverUpdateFlow, StalledTransferLetsTheNextCheckAskAgain)
{
  struct Case
  {
    std::string name;
    std::string base;    // under the server's address
    std::string failure; // the line that ends the first check
  };
  // The first case stalls on the metadata, through the base address; the second gets its metadata
  // from the root and stalls on a package whose name becomes slow-package.zip.
  const std::vector<Case> cases = {
      {"metadata", "silent/", "Metadata download failed"},
      {"package", "", "Failed to download update package"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a bound of 500 ms, a failure seen within the 20 seconds below comes from the bound and
    // not from the server letting go after its minute.
    build(server.url(c.base), Version(1, 2, 3, 4), std::chrono::milliseconds(500));
    publish(Version(1, 2, 3, 5), "slow-" + c.name + ".zip", std::string(50000, 'n'));
    const std::string metadataPath = c.base + "update_metadata.gz";
    const std::size_t before = requestsFor(metadataPath);
    LoggerCapture capture;
    appUpdater->checkForUpdates();
    // The server holds the stalled request for a minute.
    ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Warning, c.failure) ||
                                     logged(capture, Level::Error, c.failure); },
                        std::chrono::seconds(20)))
        << ::testing::PrintToString(lines(capture));
    appUpdater->checkForUpdates();
    // One metadata request for each of the two checks. If the first check were still held, the
    // second would be skipped and the count would stay at before + 1.
    EXPECT_TRUE(waitFor([&] { return requestsFor(metadataPath) == before + 2; }));
    EXPECT_FALSE(logged(capture, Level::Warning, "Update check already in progress"));
    // The second check may still be running at this point, so it is ended before the next round
    // rebuilds the updater.
    appUpdater->stop();
  }
}

// Whoever answers the metadata request cannot reach the JSON reader without the publisher's key: deep
// nesting that would exhaust its stack is refused as unsigned.
TEST_F(NexverUpdateFlow, UnsignedDeeplyNestedMetadataIsRefusedBeforeReading)
{
  // Laid out like genuine metadata, a signature line and then the body, and properly compressed,
  // so it passes decompression and the refusal has to come from the signature step.
  const auto compressed = Archive::Gzip::compressString("AAAA\n" + std::string(40000, '['));
  writeFile(root / "update_metadata.gz", std::string(compressed.begin(), compressed.end()));
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Warning, "Failed to validate and deserialize metadata"); }));
  EXPECT_TRUE(logged(capture, Level::Error, "Signature verification failed"));
  // The missing parser line shows the order: the body was not parsed before its signature was
  // checked.
  EXPECT_FALSE(logged(capture, Level::Error, "Failed to parse JSON"));
  EXPECT_EQ(observer.calls, 0);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NexverUpdateFlow, CredentialsInTheBaseUrlNeverReachTheLog)
{
  const std::string plain = server.url();
  build("http://updater:s3cret@" + plain.substr(std::string("http://").size()));
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  // Nothing is published in this test, so the request fails, and the failure line is among those
  // searched below.
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Warning, "Metadata download failed"); }));
  EXPECT_TRUE(logged(capture, Level::Debug, "Checking update using url " + plain + "update_metadata.gz"));
  for (const std::string& line : lines(capture))
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// The updater empties only a directory it made itself: a folder it was handed keeps the user's files,
// and so does the folder around the temporary directory.
TEST_F(NexverUpdateFlow, FilesTheUpdaterDidNotPutThereSurvive)
{
  // Made with the standard library instead of createOwnedTempDirectory(), so to the updater this
  // is somebody else's folder.
  fs::create_directories(tempDir);
  writeFile(tempDir / "notes.txt", "the user's");
  writeFile(directory.path() / "beside.txt", "the user's too");

  // A version that is not newer comes first, because that is the path that otherwise removes the
  // whole temporary directory.
  publish(Version(1, 0, 0, 0), "pkg.zip", "body");
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Info, "App is up to date"); }));
  EXPECT_EQ(readFile(tempDir / "notes.txt"), "the user's");

  // Now a newer version: the package is placed next to the user's file without the usual emptying.
  publish(Version(1, 2, 3, 5), "pkg.zip", "body");
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return observer.calls == 1; })) << ::testing::PrintToString(lines(capture));
  EXPECT_EQ(readFile(tempDir / "notes.txt"), "the user's");
  EXPECT_EQ(readFile(tempDir / "pkg.zip"), "body");
  EXPECT_TRUE(logged(capture, Level::Info, "Temporary directory was not created by the updater, its files stay: "));
  EXPECT_EQ(readFile(directory.path() / "beside.txt"), "the user's too");

  // A directory the updater made is its own to empty.
  fs::remove_all(tempDir);
  // With the folder gone, this check makes the directory itself, and the up-to-date check after it
  // may therefore remove it.
  publish(Version(1, 2, 3, 6), "pkg2.zip", "body 2");
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return observer.calls == 2; }));
  publish(Version(1, 0, 0, 0), "pkg.zip", "body");
  appUpdater->checkForUpdates();
  // The same capture already holds this line from the first check, so the last check is finished
  // when the count reaches 2.
  ASSERT_TRUE(waitFor([&] { return countLogged(capture, Level::Info, "App is up to date") == 2; }));
  EXPECT_FALSE(fs::exists(tempDir));
  EXPECT_EQ(readFile(directory.path() / "beside.txt"), "the user's too");
}

TEST_F(NexverUpdateFlow, RejectedMetadataDownloadsNothing)
{
  struct Case
  {
    std::string name;
    std::function<void(std::string&)> tamper;
    std::string line;
  };
  // The first two changes keep the length of the text; "4" is the size of "body" as it stands in
  // the metadata. In the third, 86 letters and two padding signs make 88 characters, the length of
  // a 64-byte Ed25519 signature in Base64, so the line has a plausible shape but the wrong value.
  const std::vector<Case> cases = {
      {"version raised after signing",
       [](std::string& text) { text.replace(text.find("1.2.3.5"), 7, "9.2.3.5"); },
       "Failed to validate and deserialize metadata"},
      {"size changed after signing",
       [](std::string& text) { text.replace(text.find("\"4\""), 3, "\"5\""); },
       "Failed to validate and deserialize metadata"},
      {"signature line replaced",
       [](std::string& text) { text.replace(0, text.find('\n'), std::string(86, 'A') + "=="); },
       "Failed to validate and deserialize metadata"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    publish(Version(1, 2, 3, 5), "pkg.zip", "body", std::nullopt, c.tamper);
    LoggerCapture capture;
    appUpdater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Warning, c.line); }));
    EXPECT_TRUE(logged(capture, Level::Error, "Signature verification failed"));
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(requestsFor("pkg.zip"), 0u);
  }

  // Damaged compression and a missing file.
  writeFile(root / "update_metadata.gz", "not gzip at all");
  // These bytes fail in decompression, before there is a signature to look at, hence a different
  // line from the cases above. One capture serves both checks because their lines differ.
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Error, "Error during metadata processing: zlib inflate error"); }));
  fs::remove(root / "update_metadata.gz");
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Warning, "Metadata download failed"); }));
  EXPECT_EQ(observer.calls, 0);
}

TEST_F(NexverUpdateFlow, WrongPackageIsNeitherReportedNorInstalled)
{
  struct Case
  {
    std::string name;
    std::string served;
    std::string line;
  };
  const std::string genuine(10000, 'g');
  std::string sameSizeOtherByte = genuine;
  sameSizeOtherByte[5000] = 'h';
  // Changing byte 5000 keeps the size, so the hash has to reveal it. With 9999 of 10000 bytes the
  // package is refused as invalid. With 10001 the download itself fails, which is why that case
  // expects another line.
  const std::vector<Case> cases = {
      {"other content, same size", sameSizeOtherByte, "Invalid update package!"},
      {"shorter", genuine.substr(0, 9999), "Invalid update package!"},
      {"longer than signed", genuine + "x", "Failed to download update package"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    publish(Version(1, 2, 3, 5), "pkg.zip", genuine, c.served);
    LoggerCapture capture;
    appUpdater->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Error, c.line); }));
    // A refused package leaves nothing to install: installUpdate() returns false with its own
    // error line, and the installer is not called.
    EXPECT_FALSE(appUpdater->updateIsReady());
    EXPECT_FALSE(appUpdater->installUpdate());
    EXPECT_TRUE(logged(capture, Level::Error, "No valid update package to install!"));
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(installer.calls, 0);
  }
}

TEST_F(NexverUpdateFlow, HashMismatchNamesBothHashes)
{
  const std::string genuine(100, 'g');
  std::string other = genuine;
  other[0] = 'x';
  publish(Version(1, 2, 3, 5), "pkg.zip", genuine, other);
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Error, "Invalid update package!"); }));
  // root / "pkg.zip" already holds the altered bytes, so the genuine content is written to a
  // separate file just to be hashed. The lambda is called on the spot and returns that file's
  // path.
  const std::string expected = CryptoWrapper::calculateFileSha256([&] {
    writeFile(directory.path() / "genuine", genuine);
    return directory.path() / "genuine";
  }());
  // The served file has the same bytes as the download, so its hash is the one the updater must
  // have computed.
  const std::string actual = CryptoWrapper::calculateFileSha256(root / "pkg.zip");
  EXPECT_TRUE(logged(capture, Level::Error, "File hash mismatch: expected " + expected + ", got " + actual));
}

TEST_F(NexverUpdateFlow, StopAndChecksDuringAPackageDownload)
{
  publish(Version(1, 2, 3, 5), "slow-pkg.zip", std::string(100000, 's'));
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  // Waits until the package file has some bytes, which shows that the metadata stage is over and
  // the transfer is running.
  ASSERT_TRUE(waitFor([&] { return fs::exists(tempDir / "slow-pkg.zip") && fs::file_size(tempDir / "slow-pkg.zip") > 0; }));
  appUpdater->checkForUpdates();
  // No waiting is needed: the refusal is logged before checkForUpdates() returns. During the
  // metadata stage a second check is dropped without a line, as the next test shows.
  EXPECT_TRUE(logged(capture, Level::Warning, "Update check already in progress, skipping new request"));
  EXPECT_EQ(requestsFor("update_metadata.gz"), 1u);

  appUpdater->stop();
  // These hold as soon as stop() returns, with no event loop run in between: one failure line, no
  // update ready, and the partly written package removed.
  EXPECT_EQ(countLogged(capture, Level::Error, "Failed to download update package"), 1u);
  EXPECT_FALSE(appUpdater->updateIsReady());
  EXPECT_FALSE(fs::exists(tempDir / "slow-pkg.zip"));
  EXPECT_EQ(observer.calls, 0);

  // A later check starts afresh.
  publish(Version(1, 2, 3, 6), "pkg.zip", "fresh");
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return observer.calls == 1; }));
}

TEST_F(NexverUpdateFlow, CheckerIgnoresASecondCheckAndStopReportsOnce)
{
  build(server.url("slow/"));
  // The content need not be gzip, since each transfer is stopped while it is still running.
  writeFile(root / "update_metadata.gz", std::string(5000, 'z'));
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return requestsFor("slow/update_metadata.gz") == 1; }));
  const std::size_t linesBefore = lines(capture).size();
  appUpdater->checkForUpdates();
  // That nothing happens cannot be waited for, so the loop runs for a moment to give an unwanted
  // second request time to reach the server's log.
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(requestsFor("slow/update_metadata.gz"), 1u);
  EXPECT_EQ(lines(capture).size(), linesBefore);

  appUpdater->stop();
  EXPECT_EQ(countLogged(capture, Level::Warning, "Metadata download failed"), 1u);
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return requestsFor("slow/update_metadata.gz") == 2; }));
  appUpdater.reset(); // destruction stops the running check without a report
  EXPECT_EQ(observer.calls, 0);
}

TEST_F(NexverUpdateFlow, PackageThatCannotBeCreatedIsLoggedByTheCheck)
{
  // The temporary directory's parent is a file, so neither the directory nor the package can be made.
  writeFile(directory.path() / "blocker", "file");
  // The fixture has already built an updater with the old path, so build() follows to bring this
  // one into the config.
  tempDir = directory.path() / "blocker" / "tmp";
  build(server.url());
  publish(Version(1, 2, 3, 5), "pkg.zip", "body");
  LoggerCapture capture;
  appUpdater->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return logged(capture, Level::Error, "Error during metadata processing: Failed to open file for writing: "); }));
  // Failing to make the directory is only a warning and the check goes on; it ends with the error
  // from opening the package file.
  EXPECT_TRUE(logged(capture, Level::Warning, "Failed to restore temp directory: "));
  EXPECT_FALSE(appUpdater->installUpdate());
  appUpdater->checkForUpdates(); // no download is held, so checks go on
  ASSERT_TRUE(waitFor([&] { return requestsFor("update_metadata.gz") == 2; }));
}

// ---- settings and file-system layer ----

TEST(NexverAppConfig, ChecksAndNormalisesItsSettings)
{
  struct Case
  {
    std::string url;
    fs::path temp;
    std::string result; // the stored URL, or the error text
  };
  // With both values empty the directory error is expected, so that setting is checked before the
  // URL. An accepted URL ends in exactly one slash: it is added to ".../app" and not doubled on
  // ".../app/". Local paths and schemes other than http and https are refused.
  const std::vector<Case> cases = {
      {"", "", "AppConfig: Temporary directory path cannot be empty"},
      {"https://updates.example.com/x", "", "AppConfig: Temporary directory path cannot be empty"},
      {"", "/tmp/u", "AppConfig: Base update download URL cannot be empty"},
      {"https://updates.example.com/app", "/tmp/u", "https://updates.example.com/app/"},
      {"https://updates.example.com/app/", "/tmp/u", "https://updates.example.com/app/"},
      {"http://127.0.0.1:8080", "/tmp/u", "http://127.0.0.1:8080/"},
      {"file:///var/updates/", "/tmp/u", "AppConfig: Base update download URL must use http or https"},
      {"/var/updates", "/tmp/u", "AppConfig: Base update download URL must use http or https"},
      {"ftp://updates.example/", "/tmp/u", "AppConfig: Base update download URL must use http or https"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.temp.string());
    // Both branches compare with the same text, so a case fails as well when a bad URL is accepted
    // or a good one is refused.
    try {
      const Updates::AppConfig config(Version(1, 0, 0, 0), c.url, c.temp, {});
      EXPECT_EQ(config.baseUpdateUrl, c.result);
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.result);
    }
  }
}

// Counts each operation and passes it on to the real implementation. The counter and flag are
// references to the test's variables: they can be changed from const methods and still be read
// after the object is destroyed.
class CountingFilesystem : public Updates::FilesystemImpl
{
public:
  explicit CountingFilesystem(int& calls, bool& destroyed) : calls(calls), destroyed(destroyed) {}
  ~CountingFilesystem() override { destroyed = true; }
  bool exists(const fs::path& path, std::error_code& error) const override
  {
    ++calls;
    return FilesystemImpl::exists(path, error);
  }
  std::uint64_t fileSize(const fs::path& path, std::error_code& error) const override
  {
    ++calls;
    return FilesystemImpl::fileSize(path, error);
  }
  std::uintmax_t removeAll(const fs::path& path, std::error_code& error) const override
  {
    ++calls;
    return FilesystemImpl::removeAll(path, error);
  }
  bool createDirectory(const fs::path& path, std::error_code& error) const override
  {
    ++calls;
    return FilesystemImpl::createDirectory(path, error);
  }
  int& calls;
  bool& destroyed;
};

TEST(NexverFilesystem, SubstituteServesEveryOperationAndThePreviousOneGoes)
{
  TemporaryDirectory directory;
  int firstCalls = 0, secondCalls = 0;
  bool firstDestroyed = false, secondDestroyed = false;
  Updates::setFilesystemInstance(std::make_unique<CountingFilesystem>(firstCalls, firstDestroyed));
  Updates::setFilesystemInstance(std::make_unique<CountingFilesystem>(secondCalls, secondDestroyed));
  // Installing the second substitute destroyed the first, so the slot owns what it is given.
  EXPECT_TRUE(firstDestroyed);
  EXPECT_FALSE(secondDestroyed);

  std::error_code error;
  const fs::path sub = directory.path() / "sub";
  EXPECT_TRUE(Updates::createDirectory(sub, error));
  EXPECT_FALSE(error);
  EXPECT_FALSE(Updates::createDirectory(sub, error)); // existing: false, no error
  EXPECT_FALSE(error);
  writeFile(sub / "f", "12345");
  EXPECT_TRUE(Updates::fileExists(sub / "f", error));
  EXPECT_EQ(Updates::fileSize(sub / "f", error), 5u);
  EXPECT_FALSE(Updates::fileExists(sub / "missing", error));
  EXPECT_FALSE(error);
  // Two entries removed: the file f and the directory itself.
  EXPECT_EQ(Updates::removeDirectory(sub, error), 2u);
  // Two createDirectory, two fileExists, one fileSize and one removeDirectory make 6. writeFile()
  // uses a plain stream and is not counted.
  EXPECT_EQ(secondCalls, 6);
  EXPECT_EQ(firstCalls, 0);

  std::unique_ptr<Updates::Filesystem> empty;
  Updates::setFilesystemInstance(empty); // ignored: the slot is never left empty
  EXPECT_TRUE(Updates::createDirectory(sub, error));
  EXPECT_EQ(secondCalls, 7);
  // The slot outlives this test while the counters are its locals, so the ordinary implementation
  // has to be put back before the test returns.
  Updates::setFilesystemInstance(std::make_unique<Updates::FilesystemImpl>());
  EXPECT_TRUE(secondDestroyed);
}

TEST(NexverPackageVerifier, ChecksExistenceSizeAndHashInThatOrder)
{
  TemporaryDirectory directory;
  const fs::path package = directory.path() / "p.zip";
  writeFile(package, "0123456789");
  const std::string hash = CryptoWrapper::calculateFileSha256(package);
  std::string upper = hash;
  // The parameter is unsigned char because toupper is undefined for negative values other than
  // EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  struct Case
  {
    std::string name;
    std::string content; // empty: no file
    std::string hash;
    bool ok;
    std::string line;
  };
  // The package with 11 bytes has a wrong hash as well, yet the size line is expected, so size is
  // compared before hash. "0123456788" keeps the 10 bytes and gets as far as the hash. The
  // upper-case hash has the same digits and is still refused: the comparison is case-sensitive.
  const std::vector<Case> cases = {
      {"genuine", "0123456789", hash, true, ""},
      {"missing", "", hash, false, "PackageVerifier: Package file does not exist: " + package.string()},
      {"one byte longer", "0123456789a", hash, false, "File size mismatch: expected 10, got 11"},
      {"one byte changed", "0123456788", hash, false, "File hash mismatch: expected " + hash + ", got "},
      {"hash in upper case", "0123456789", upper, false, "File hash mismatch: expected " + upper + ", got " + hash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file of the previous case, so that "missing" really finds none; removing an
    // absent file is not an error.
    fs::remove(package);
    if (!c.content.empty())
      writeFile(package, c.content);
    LoggerCapture capture;
    const Updates::Metadata metadata(c.hash, 10, Version(1, 0, 0, 0), "", "p.zip", "");
    EXPECT_EQ(Updates::PackageVerifierImpl().verifyPackage(package, metadata), c.ok);
    // A genuine package must pass without logging anything.
    if (c.ok)
      EXPECT_TRUE(lines(capture).empty());
    else
      EXPECT_EQ(countLogged(capture, Level::Error, c.line), 1u) << ::testing::PrintToString(lines(capture));
  }
}

} // namespace
