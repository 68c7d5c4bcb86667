#include "qt_downloaders.h"

#include "nexver_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;
using Level = LoggerCapture::Level;
using namespace nexver_test;

namespace {

class NexverDownload : public ::testing::Test
{
protected:
  NexverDownload() : root((ensureApplication(), directory.path() / "www")), server((fs::create_directory(root), root)) {}

  std::unique_ptr<Updates::UpdateMetadataDownloader::DownloadSession> metadataSession(
      const std::map<std::string, std::string>& headers = {})
  {
    metadataDownloader = std::make_unique<Updates::QtMetadataDownloader>(manager, headers);
    return metadataDownloader->createMetadataDownloadSession();
  }

  std::unique_ptr<Updates::UpdatePackageDownloader::DownloadSession> packageSession(const fs::path& target,
                                                                                    std::uint64_t maxSize = 1 << 30)
  {
    return packageDownloader.createFileDownloadSession(target, maxSize);
  }

  TemporaryDirectory directory;
  fs::path root;
  HttpServer server;
  QNetworkAccessManager manager;
  std::unique_ptr<Updates::QtMetadataDownloader> metadataDownloader;
  Updates::QtUpdatePackageDownloader packageDownloader{manager};
};

struct MetadataResult
{
  int calls = 0;
  Updates::Buffer body;
  Updates::DownloadMetadataCallback callback()
  {
    return [this](const Updates::Buffer& data) {
      ++calls;
      body = data;
    };
  }
};

struct PackageResult
{
  int calls = 0;
  std::optional<bool> ok;
  Updates::DownloadPackageCallback callback()
  {
    return [this](bool result) {
      ++calls;
      ok = result;
    };
  }
};

TEST_F(NexverDownload, MetadataBodyArrivesWithTheHeadersInNameOrder)
{
  writeFile(root / "update_metadata.gz", "signed bytes");
  LoggerCapture capture;
  auto session = metadataSession({{"X-Zeta", "last"}, {"X-Alpha", "first"}, {"Bad Name", "dropped"}});
  MetadataResult result;
  session->startDownloading(server.url("update_metadata.gz"), result.callback());
  ASSERT_TRUE(waitFor([&] { return result.calls > 0; }));
  spin(std::chrono::milliseconds(50));
  EXPECT_EQ(result.calls, 1);
  EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "signed bytes");
  EXPECT_TRUE(logged(capture, Level::Info, "Downloading metadata from " + server.url("update_metadata.gz")));
  EXPECT_TRUE(logged(capture, Level::Info, "Metadata download finished successfully"));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  std::string request = requests[0];
  std::transform(request.begin(), request.end(), request.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto alpha = request.find("\"x-alpha\", \"first\"");
  const auto zeta = request.find("\"x-zeta\", \"last\"");
  ASSERT_NE(alpha, std::string::npos) << request;
  ASSERT_NE(zeta, std::string::npos) << request;
  EXPECT_LT(alpha, zeta);
  EXPECT_EQ(request.find("dropped"), std::string::npos);
}

TEST_F(NexverDownload, MetadataFailuresGiveAnEmptyBuffer)
{
  writeFile(root / "empty.gz", "");
  writeFile(root / "huge.gz", std::string(static_cast<std::size_t>(Updates::kMaxMetadataDownloadSize) + 1, 'x'));
  struct Case
  {
    std::string url;
    std::string line; // empty: no error line expected
  };
  const std::vector<Case> cases = {
      {server.url("missing.gz"), "Metadata download failed: "},
      {server.url("empty.gz"), ""},
      {server.url("huge.gz"), "Metadata download failed: Metadata exceeds the maximum size of 1048576 bytes"},
      {server.url("unsized/huge.gz"), "Metadata download failed: Metadata exceeds the maximum size of 1048576 bytes"},
      {"file:///etc/passwd", "Metadata download failed: Refusing a URL that is not http or https: file:///etc/passwd"},
      {"/etc/passwd", "Metadata download failed: Refusing a URL that is not http or https"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    LoggerCapture capture;
    auto session = metadataSession();
    MetadataResult result;
    session->startDownloading(c.url, result.callback());
    EXPECT_EQ(result.calls, 0); // never inside startDownloading
    ASSERT_TRUE(waitFor([&] { return result.calls > 0; }));
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.body.empty());
    if (c.line.empty())
      EXPECT_EQ(countLogged(capture, Level::Error, ""), 0u);
    else
      EXPECT_EQ(countLogged(capture, Level::Error, c.line), 1u) << ::testing::PrintToString(lines(capture));
  }
}

// A user name and password in a download URL are credentials, and so are a signed URL's query and
// fragment: no log line carries them, whatever the outcome of the download.
TEST_F(NexverDownload, CredentialsInTheUrlNeverReachTheLog)
{
  const std::string plain = server.url("missing.gz");
  const std::string withCredentials = "http://updater:s3cret@" + plain.substr(std::string("http://").size()) +
                                      "?Signature=s3cret&Expires=1;p=s3cret#s3cret";
  LoggerCapture capture;
  auto metadata = metadataSession();
  MetadataResult metadataResult;
  metadata->startDownloading(withCredentials, metadataResult.callback());
  auto package = packageSession(directory.path() / "package.zip", 1000);
  PackageResult packageResult;
  package->startDownloading(withCredentials, packageResult.callback());
  auto refused = packageSession(directory.path() / "other.zip", 1000);
  PackageResult refusedResult;
  refused->startDownloading("ftp://updater:s3cret@127.0.0.1/p.zip", refusedResult.callback());
  ASSERT_TRUE(waitFor([&] { return metadataResult.calls > 0 && packageResult.calls > 0 && refusedResult.calls > 0; }));

  EXPECT_TRUE(logged(capture, Level::Info, "Downloading metadata from " + plain));
  EXPECT_TRUE(logged(capture, Level::Info, "Downloading update package from " + plain + " into "));
  EXPECT_TRUE(logged(capture, Level::Error, "Refusing a URL that is not http or https: ftp://127.0.0.1/p.zip"));
  for (const std::string& line : lines(capture)) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find("updater:"), std::string::npos) << line;
  }
}

TEST_F(NexverDownload, MetadataSessionServesOneDownload)
{
  writeFile(root / "update_metadata.gz", "x");
  auto session = metadataSession();
  MetadataResult result;
  session->startDownloading(server.url("update_metadata.gz"), result.callback());
  EXPECT_THROW(session->startDownloading(server.url("update_metadata.gz"), result.callback()), std::runtime_error);
  ASSERT_TRUE(waitFor([&] { return result.calls > 0; }));
  try {
    session->startDownloading(server.url("update_metadata.gz"), result.callback());
    ADD_FAILURE() << "second start accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Session is already in progress");
  }
  spin(std::chrono::milliseconds(50));
  EXPECT_EQ(result.calls, 1);
}

TEST_F(NexverDownload, MetadataAbortAndDestruction)
{
  writeFile(root / "update_metadata.gz", std::string(4096, 'm'));
  {
    LoggerCapture capture;
    auto idle = metadataSession();
    idle->abort();
    EXPECT_EQ(lines(capture).size(), 1u);
    EXPECT_TRUE(logged(capture, Level::Info, "Aborting metadata download"));
  }
  {
    auto session = metadataSession();
    MetadataResult result;
    session->startDownloading(server.url("slow/update_metadata.gz"), result.callback());
    spin(std::chrono::milliseconds(200));
    EXPECT_EQ(result.calls, 0);
    session->abort();
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.body.empty());
    session.reset();
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(result.calls, 1);
  }
  {
    auto session = metadataSession();
    MetadataResult result;
    session->startDownloading(server.url("slow/update_metadata.gz"), result.callback());
    spin(std::chrono::milliseconds(200));
    LoggerCapture capture;
    session.reset();
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(result.calls, 0);
    EXPECT_TRUE(lines(capture).empty());
  }
}

TEST_F(NexverDownload, PackageGoesStraightToTheFile)
{
  const std::string body(300000, 'p');
  writeFile(root / "package.zip", body);
  const fs::path target = directory.path() / "package.zip";
  writeFile(target, std::string(500000, 'o'));
  LoggerCapture capture;
  auto session = packageSession(target, body.size());
  EXPECT_EQ(fs::file_size(target), 0u); // truncated at creation
  PackageResult result;
  session->startDownloading(server.url("package.zip"), result.callback());
  ASSERT_TRUE(waitFor([&] { return result.calls > 0; }));
  EXPECT_EQ(result.ok, true);
  EXPECT_EQ(readFile(target), body);
  EXPECT_TRUE(logged(capture, Level::Info,
                     "Downloading update package from " + server.url("package.zip") + " into " + target.string()));
  EXPECT_TRUE(logged(capture, Level::Info, "Update package downloaded successfully to " + target.string()));
  EXPECT_THROW(session->startDownloading(server.url("package.zip"), result.callback()), std::runtime_error);
}

TEST_F(NexverDownload, PackageFileThatCannotBeCreatedThrows)
{
  const fs::path target = directory.path() / "no-such-dir" / "package.zip";
  try {
    packageSession(target);
    ADD_FAILURE() << "created";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to open file for writing: " + target.string());
  }
}

TEST_F(NexverDownload, PackageFailuresRemoveTheFile)
{
  writeFile(root / "big.zip", std::string(200000, 'b'));
  struct Case
  {
    std::string url;
    std::uint64_t maxSize;
    std::string line;
  };
  const std::vector<Case> cases = {
      {server.url("missing.zip"), 1000000, "Update package download failed: "},
      {server.url("big.zip"), 199999, "Update package download failed: Update package exceeds its expected size of 199999 bytes"},
      {server.url("unsized/big.zip"), 100000, "Update package download failed: Update package exceeds its expected size of 100000 bytes"},
      {"ftp://127.0.0.1/big.zip", 1000000, "Update package download failed: Refusing a URL that is not http or https"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const fs::path target = directory.path() / "package.zip";
    LoggerCapture capture;
    auto session = packageSession(target, c.maxSize);
    PackageResult result;
    session->startDownloading(c.url, result.callback());
    ASSERT_TRUE(waitFor([&] { return result.calls > 0; }));
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.ok, false);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(countLogged(capture, Level::Error, c.line), 1u) << ::testing::PrintToString(lines(capture));
  }
}

TEST_F(NexverDownload, PackageAbortAndDestructionDuringTheDownload)
{
  writeFile(root / "slow-package.zip", std::string(100000, 's'));
  const fs::path target = directory.path() / "slow-package.zip";
  {
    LoggerCapture capture;
    auto session = packageSession(target);
    PackageResult result;
    session->startDownloading(server.url("slow-package.zip"), result.callback());
    ASSERT_TRUE(waitFor([&] { return fs::exists(target) && fs::file_size(target) > 0; }));
    session->abort();
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.ok, false);
    EXPECT_FALSE(fs::exists(target));
    const int abortLine = indexOfLogged(capture, "Aborting update package download");
    const int failureLine = indexOfLogged(capture, "Update package download failed: ");
    EXPECT_GE(abortLine, 0);
    EXPECT_GT(failureLine, abortLine);
    session.reset();
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(result.calls, 1);
  }
  {
    auto session = packageSession(target);
    PackageResult result;
    session->startDownloading(server.url("slow-package.zip"), result.callback());
    ASSERT_TRUE(waitFor([&] { return fs::exists(target) && fs::file_size(target) > 0; }));
    LoggerCapture capture;
    session.reset();
    spin(std::chrono::milliseconds(50));
    EXPECT_EQ(result.calls, 0);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(countLogged(capture, Level::Error, "Update package download failed: "), 1u);
  }
  {
    LoggerCapture capture;
    auto idle = packageSession(target);
    EXPECT_TRUE(fs::exists(target));
    idle->abort();
    EXPECT_FALSE(fs::exists(target));
  }
}

// A server that accepts and stays silent, or stalls after its headers or part of the body, holds no
// transfer longer than the stall bound, nor does one a redirect leads to: both kinds of download fail as
// a network failure would.
TEST_F(NexverDownload, StalledTransferFailsOnceNothingArrivesForTheBound)
{
  writeFile(root / "stalled.gz", std::string(4096, 's'));
  constexpr std::chrono::milliseconds bound{500};
  Updates::QtMetadataDownloader metadataDownloads(manager, {}, bound);
  Updates::QtUpdatePackageDownloader packageDownloads(manager, bound);
  for (const std::string mode : {"silent", "headers", "slow", "redirect/silent", "redirect/headers"}) {
    SCOPED_TRACE(mode);
    const std::string url = server.url(mode + "/stalled.gz");
    const fs::path target = directory.path() / "stalled.zip";
    LoggerCapture capture;
    QElapsedTimer elapsed;
    elapsed.start();
    auto metadata = metadataDownloads.createMetadataDownloadSession();
    MetadataResult metadataResult;
    metadata->startDownloading(url, metadataResult.callback());
    auto package = packageDownloads.createFileDownloadSession(target, 1 << 20);
    PackageResult packageResult;
    package->startDownloading(url, packageResult.callback());
    // The server holds each request for a minute.
    ASSERT_TRUE(waitFor([&] { return metadataResult.calls > 0 && packageResult.calls > 0; }, std::chrono::seconds(20)));
    // Qt's transfer timer is a coarse one, which may fire up to 5 % early.
    EXPECT_GE(elapsed.elapsed(), bound.count() * 95 / 100);
    EXPECT_TRUE(metadataResult.body.empty());
    EXPECT_EQ(packageResult.ok, false);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(countLogged(capture, Level::Error, "Metadata download failed: Nothing received for 500 ms"), 1u)
        << ::testing::PrintToString(lines(capture));
    EXPECT_EQ(countLogged(capture, Level::Error, "Update package download failed: Nothing received for 500 ms"), 1u)
        << ::testing::PrintToString(lines(capture));
  }
}

// The owner destroys the session inside its callback, as the update logic does.
TEST_F(NexverDownload, OwnerMayDestroyTheSessionInItsCallback)
{
  writeFile(root / "package.zip", std::string(5000, 'c'));
  std::unique_ptr<Updates::UpdatePackageDownloader::DownloadSession> session =
      packageSession(directory.path() / "package.zip");
  int calls = 0;
  session->startDownloading(server.url("package.zip"), [&](bool) {
    ++calls;
    session.reset();
  });
  ASSERT_TRUE(waitFor([&] { return calls > 0; }));

  std::unique_ptr<Updates::UpdateMetadataDownloader::DownloadSession> metadata = metadataSession();
  metadata->startDownloading(server.url("slow/package.zip"), [&](const Updates::Buffer&) {
    ++calls;
    metadata.reset();
  });
  spin(std::chrono::milliseconds(100));
  ASSERT_TRUE(metadata);
  metadata->abort();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(metadata);
  spin(std::chrono::milliseconds(50));
}

} // namespace
