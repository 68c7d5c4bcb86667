#include "macos_package_installer.h"
#include "updater_process_caller.h"

#include "nexver_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;
using Level = LoggerCapture::Level;
using namespace nexver_test;

namespace {

class FakeUpdate : public Updates::Update
{
public:
  FakeUpdate(fs::path package, std::string updaterPath)
      : package(std::move(package)),
        data("hash", 1, Updates::Version(2, 0, 0, 0), "2.0", this->package.filename().string(), std::move(updaterPath))
  {
  }
  std::string getDownloadUrl() const override { return "http://127.0.0.1/unused"; }
  const fs::path& packagePath() const override { return package; }
  bool ready() const override
  {
    if (onCheck)
      onCheck();
    return verifies;
  }
  bool verifies = true;
  std::function<void()> onCheck; // runs as the package is checked
  const Updates::Metadata& metadata() const override { return data; }

private:
  fs::path package;
  Updates::Metadata data;
};

class NexverMacOSInstaller : public ::testing::Test
{
protected:
  NexverMacOSInstaller()
      : tempDir(directory.path() / "tmp"),
        config(Updates::Version(1, 0, 0, 0), "http://127.0.0.1/", tempDir, {}),
        bundle(directory.path() / "Applications" / "Orvo.app"),
        opener(directory.path() / "opener.sh")
  {
    ensureApplication();
    fs::create_directories(tempDir);
    makeBundle(bundle);
    makeArchive("tree-tgz", tempDir / "package.tgz");
    writeFile(opener, "#!/bin/sh\n"
                      "printf '%s\\n' \"$@\" > '" + (directory.path() / "opener.args").string() + "'\n"
                      "/usr/bin/env > '" + (directory.path() / "opener.env").string() + "'\n"
                      "exit $(/bin/cat '" + (directory.path() / "opener.exit").string() + "' 2>/dev/null || echo 0)\n");
    fs::permissions(opener, fs::perms::owner_all);
  }

  static void makeBundle(const fs::path& path)
  {
    fs::create_directories(path / "Contents");
    writeFile(path / "Contents" / "Info.plist", "<plist>old</plist>");
    writeFile(path / "Contents" / "old.txt", "old");
  }

  bool install(const fs::path& installDir, const fs::path& package)
  {
    Updates::MacOSPackageInstaller installer(config, QDir(QString::fromStdString(installDir.string())),
                                             QString::fromStdString(opener.string()));
    return installer.installPackage(FakeUpdate(package, ""));
  }

  TemporaryDirectory directory;
  fs::path tempDir;
  Updates::AppConfig config;
  fs::path bundle;
  fs::path opener;
};

TEST_F(NexverMacOSInstaller, ReplacesTheBundleWithThePackageAndStartsIt)
{
  setenv("NEXVER_TEST_MARKER", "must not reach the child", 1);
  LoggerCapture capture;
  ASSERT_TRUE(install(bundle, tempDir / "package.tgz")) << ::testing::PrintToString(lines(capture));
  unsetenv("NEXVER_TEST_MARKER");
  EXPECT_EQ(listTree(bundle),
            (std::vector<std::string>{"Contents/", "Contents/Info.plist", "Contents/MacOS/", "Contents/MacOS/app",
                                      "Contents/Resources/", "Contents/Resources/empty.txt"}));
  EXPECT_FALSE(fs::exists(tempDir / "Orvo.app"));
  EXPECT_FALSE(fs::exists(bundle.string() + ".previous"));
  EXPECT_TRUE(fs::exists(tempDir / "package.tgz"));
  EXPECT_EQ(readFile(directory.path() / "opener.args"), "-n\n" + bundle.string() + "\n");
  EXPECT_EQ(readFile(directory.path() / "opener.env").find("NEXVER_TEST_MARKER"), std::string::npos);
  EXPECT_EQ(readFile(directory.path() / "opener.env").find("HOME="), std::string::npos);

  const std::vector<std::string> expected = {
      "Validating install dir: " + bundle.string(),
      "Extracting update package from: " + (tempDir / "package.tgz").string() + " to: " + (tempDir / "Orvo.app").string(),
      "Installing extracted files to: " + bundle.string(),
      "Launching the new application",
  };
  int previous = -1;
  for (const auto& line : expected) {
    const int index = indexOfLogged(capture, line);
    EXPECT_GT(index, previous) << line;
    previous = index;
  }
  EXPECT_EQ(countLogged(capture, Level::Warning, ""), 0u);
}

TEST_F(NexverMacOSInstaller, RefusesABundleThatFailsItsChecksAndChangesNothing)
{
  struct Case
  {
    std::string name;
    std::function<fs::path()> prepare;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { return directory.path() / "Applications" / "Missing.app"; }, "App bundle does not exist: "},
      {"a file",
       [&] {
         writeFile(directory.path() / "File.app", "x");
         return directory.path() / "File.app";
       },
       "App bundle is not a directory: "},
      {"no .app extension",
       [&] {
         makeBundle(directory.path() / "Orvo");
         return directory.path() / "Orvo";
       },
       "App bundle does not have .app extension: "},
      {"upper-case extension",
       [&] {
         makeBundle(directory.path() / "Orvo.APP");
         return directory.path() / "Orvo.APP";
       },
       "App bundle does not have .app extension: "},
      {"no Info.plist",
       [&] {
         fs::create_directories(directory.path() / "Bare.app" / "Contents");
         return directory.path() / "Bare.app";
       },
       "App bundle is missing Info.plist: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = c.prepare();
    const bool existed = fs::exists(path);
    LoggerCapture capture;
    EXPECT_FALSE(install(path, tempDir / "package.tgz"));
    EXPECT_EQ(countLogged(capture, Level::Error,
                          "MacOSPackageInstaller: Failed to install package: " + c.message + path.string()),
              1u)
        << ::testing::PrintToString(lines(capture));
    EXPECT_EQ(fs::exists(path), existed);
    EXPECT_FALSE(fs::exists(tempDir / path.filename()));
    EXPECT_FALSE(fs::exists(directory.path() / "opener.args"));
  }
}

TEST_F(NexverMacOSInstaller, PackageThatCannotBeUnpackedLeavesTheBundleAlone)
{
  for (const std::string kind : {"not-archive", "dotdot", "through-symlink"}) {
    SCOPED_TRACE(kind);
    makeArchive(kind, tempDir / "bad.pkg");
    LoggerCapture capture;
    EXPECT_FALSE(install(bundle, tempDir / "bad.pkg"));
    EXPECT_TRUE(logged(capture, Level::Error, "MacOSPackageInstaller: Failed to install package: "));
    EXPECT_EQ(readFile(bundle / "Contents" / "old.txt"), "old");
    EXPECT_EQ(readFile(bundle / "Contents" / "Info.plist"), "<plist>old</plist>");
    EXPECT_FALSE(fs::exists(directory.path() / "escape.txt"));
  }
}

// When the new bundle cannot be put in place, the installed one comes back from its backup.
TEST_F(NexverMacOSInstaller, FailedSwapRestoresTheInstalledBundle)
{
  makeArchive("empty-tar", tempDir / "empty.tar"); // unpacks to nothing, so there is nothing to move in
  LoggerCapture capture;
  EXPECT_FALSE(install(bundle, tempDir / "empty.tar"));
  EXPECT_TRUE(logged(capture, Level::Error, "MacOSPackageInstaller: Failed to install package: "));
  EXPECT_EQ(readFile(bundle / "Contents" / "old.txt"), "old");
  EXPECT_EQ(readFile(bundle / "Contents" / "Info.plist"), "<plist>old</plist>");
  EXPECT_EQ(listTree(bundle.parent_path()), (std::vector<std::string>{"Orvo.app/", "Orvo.app/Contents/",
                                                                       "Orvo.app/Contents/Info.plist",
                                                                       "Orvo.app/Contents/old.txt"}));
  EXPECT_FALSE(fs::exists(directory.path() / "opener.args"));
}

TEST_F(NexverMacOSInstaller, LeftoverExtractPathIsRemovedFirst)
{
  fs::create_directories(tempDir / "Orvo.app" / "stale");
  writeFile(tempDir / "Orvo.app" / "stale" / "file", "stale");
  LoggerCapture capture;
  ASSERT_TRUE(install(bundle, tempDir / "package.tgz"));
  EXPECT_TRUE(logged(capture, Level::Warning,
                     "MacOSPackageInstaller: Extract path already exists, removing it: " + (tempDir / "Orvo.app").string()));
  EXPECT_FALSE(fs::exists(bundle / "stale"));
}

// The extract path is emptied before unpacking: where the temporary folder is the one that holds the
// installed bundle (itself or through a link), that would be the bundle, so nothing is done.
TEST_F(NexverMacOSInstaller, ExtractPathThatIsTheInstalledBundleIsRefused)
{
  const fs::path linked = directory.path() / "linked";
  fs::create_directory_symlink(bundle.parent_path(), linked);
  for (const fs::path& temporary : {bundle.parent_path(), linked}) {
    SCOPED_TRACE(temporary.string());
    const Updates::AppConfig sharing(Updates::Version(1, 0, 0, 0), "http://127.0.0.1/", temporary, {});
    Updates::MacOSPackageInstaller installer(sharing, QDir(QString::fromStdString(bundle.string())),
                                             QString::fromStdString(opener.string()));
    LoggerCapture capture;
    EXPECT_FALSE(installer.installPackage(FakeUpdate(tempDir / "package.tgz", "")));
    EXPECT_TRUE(logged(capture, Level::Error, "MacOSPackageInstaller: Failed to install package: "))
        << ::testing::PrintToString(lines(capture));
    EXPECT_EQ(readFile(bundle / "Contents" / "old.txt"), "old");
    EXPECT_EQ(readFile(bundle / "Contents" / "Info.plist"), "<plist>old</plist>");
    EXPECT_FALSE(fs::exists(directory.path() / "opener.args"));
  }
}

TEST_F(NexverMacOSInstaller, OpenerFailureIsOnlyAWarning)
{
  writeFile(directory.path() / "opener.exit", "3");
  LoggerCapture capture;
  EXPECT_TRUE(install(bundle, tempDir / "package.tgz"));
  EXPECT_TRUE(logged(capture, Level::Warning, "MacOSPackageInstaller: Failed to open application after installation"));
}

TEST(NexverPlatformInstaller, ReportsInstallationAsUnsupportedOnThisPlatform)
{
  TemporaryDirectory directory;
  const Updates::AppConfig config(Updates::Version(1, 0, 0, 0), "http://127.0.0.1/", directory.path(), {});
  Updates::PlatformPackageInstaller installer(config, QDir(QString::fromStdString(directory.path().string())),
                                              QStringLiteral("orvo"), QDir::temp());
  LoggerCapture capture;
  EXPECT_FALSE(installer.installPackage(FakeUpdate(directory.path() / "p.zip", "")));
  EXPECT_TRUE(logged(capture, Level::Error, "Installing update packages is not supported on this platform"));
}

class NexverUpdaterProcessCaller : public ::testing::Test
{
protected:
  NexverUpdaterProcessCaller() : config(Updates::Version(1, 2, 3, 4), "http://127.0.0.1/", directory.path() / "tmp", {})
  {
    ensureApplication();
    fs::create_directories(config.tempDir);
    makeArchive("updater", config.tempDir / "package.tar");
  }

  TemporaryDirectory directory;
  Updates::AppConfig config;
};

TEST_F(NexverUpdaterProcessCaller, CommandLineHasFourteenItemsInOrder)
{
  Updates::UpdaterProcessCaller caller(config, "/opt/orvo", "Orvo", "/var/log/orvo");
  const FakeUpdate update(config.tempDir / "package.tar", "desktop_cpp_modules/Updater.exe");
  const QStringList arguments = caller.arguments(update);
  const QStringList expected = {
      "--app-pid",      QString::number(QCoreApplication::applicationPid()),
      "--install-dir",  "/opt/orvo",
      "--app-executable-name", "Orvo",
      "--update-package-path", QString::fromStdString((config.tempDir / "package.tar").string()),
      "--temp-dir",     QString::fromStdString(config.tempDir.string()),
      "--logs-dir",     "/var/log/orvo",
      "--from-version", "1.2.3.4",
  };
  EXPECT_EQ(arguments, expected);
  EXPECT_EQ(caller.updaterTarget(), config.tempDir / "updater.exe");
}

// The stub updater of the package records its command line and working folder there.
TEST_F(NexverUpdaterProcessCaller, ExtractsTheUpdaterOverAnEarlierOneAndStartsIt)
{
  writeFile(config.tempDir / "updater.exe", "earlier updater");
  const fs::path install = directory.path() / "install";
  fs::create_directories(install);
  Updates::UpdaterProcessCaller caller(config, QString::fromStdString(install.string()), "Orvo",
                                       QString::fromStdString((directory.path() / "logs").string()));
  const FakeUpdate update(config.tempDir / "package.tar", "desktop_cpp_modules/Updater.exe");
  LoggerCapture capture;
  ASSERT_TRUE(caller.installPackage(update)) << ::testing::PrintToString(lines(capture));
  EXPECT_NE(fs::status(config.tempDir / "updater.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
  ASSERT_TRUE(waitFor([&] { return fs::exists(install / "updater.args"); }));
  EXPECT_EQ(readFile(install / "updater.cwd"), install.string() + "\n");
  EXPECT_EQ(readFile(install / "updater.args"),
            "--app-pid\n" + std::to_string(QCoreApplication::applicationPid()) + "\n--install-dir\n" + install.string() +
                "\n--app-executable-name\nOrvo\n--update-package-path\n" + (config.tempDir / "package.tar").string() +
                "\n--temp-dir\n" + config.tempDir.string() + "\n--logs-dir\n" + (directory.path() / "logs").string() +
                "\n--from-version\n1.2.3.4\n");
}

// A package changed since its check is not run from: the updater is removed again and never started.
TEST_F(NexverUpdaterProcessCaller, PackageThatNoLongerVerifiesStartsNothing)
{
  const fs::path install = directory.path() / "install";
  fs::create_directories(install);
  Updates::UpdaterProcessCaller caller(config, QString::fromStdString(install.string()), "Orvo", "/var/log/orvo");
  FakeUpdate update(config.tempDir / "package.tar", "desktop_cpp_modules/Updater.exe");
  update.verifies = false;
  LoggerCapture capture;
  EXPECT_FALSE(caller.installPackage(update));
  EXPECT_TRUE(logged(capture, Level::Error, "Update package no longer verifies, the updater is not started"));
  EXPECT_FALSE(fs::exists(config.tempDir / "updater.exe"));
  EXPECT_TRUE(fs::is_empty(install));
}

// The package is checked before anything is taken from it: the updater program is not extracted
// until the package verifies.
TEST_F(NexverUpdaterProcessCaller, PackageIsCheckedBeforeTheUpdaterIsExtracted)
{
  const fs::path install = directory.path() / "install";
  fs::create_directories(install);
  Updates::UpdaterProcessCaller caller(config, QString::fromStdString(install.string()), "Orvo", "/var/log/orvo");
  FakeUpdate update(config.tempDir / "package.tar", "desktop_cpp_modules/Updater.exe");
  std::vector<bool> extractedAtCheck;
  update.onCheck = [&] { extractedAtCheck.push_back(fs::exists(fs::symlink_status(config.tempDir / "updater.exe"))); };
  ASSERT_TRUE(caller.installPackage(update));
  EXPECT_EQ(extractedAtCheck, std::vector<bool>{false});
  ASSERT_TRUE(waitFor([&] { return fs::exists(install / "updater.args"); }));
}

TEST_F(NexverUpdaterProcessCaller, MissingUpdaterEntryThrowsAndStartsNothing)
{
  Updates::UpdaterProcessCaller caller(config, "/opt/orvo", "Orvo", "/var/log/orvo");
  LoggerCapture capture;
  try {
    caller.installPackage(FakeUpdate(config.tempDir / "package.tar", "desktop_cpp_modules/Missing.exe"));
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "File not found in archive: desktop_cpp_modules/Missing.exe");
  }
  EXPECT_FALSE(fs::exists(config.tempDir / "updater.exe"));
  EXPECT_FALSE(logged(capture, Level::Error, "Failed to start updater process"));
}

} // namespace
