#include "package_archive.h"

#include "ed25519.h"
#include "metadata_serialization.h"
#include "nexver_test_support.h"
#include "logger/crypto_wrapper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <stdexcept>

namespace fs = std::filesystem;
using nexver_test::listTree;
using nexver_test::makeArchive;
using nexver_test::readFile;
using nexver_test::TemporaryDirectory;

namespace {

std::string errorOf(const std::function<void()>& action)
{
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(NexverExtractArchive, ZipTarAndGzippedTarGiveTheSameTreeWithTheirTimes)
{
  for (const std::string kind : {"tree-zip", "tree-tar", "tree-tgz"}) {
    SCOPED_TRACE(kind);
    TemporaryDirectory directory;
    const fs::path archive = directory.path() / "package";
    makeArchive(kind, archive);
    const fs::path destination = directory.path() / "Out.app";
    Archive::extractArchive(archive, destination);
    EXPECT_EQ(listTree(destination),
              (std::vector<std::string>{"Contents/", "Contents/Info.plist", "Contents/MacOS/", "Contents/MacOS/app",
                                        "Contents/Resources/", "Contents/Resources/empty.txt"}));
    EXPECT_EQ(readFile(destination / "Contents/Info.plist"), "<plist>new</plist>\n");
    EXPECT_EQ(readFile(destination / "Contents/Resources/empty.txt"), "");
    struct stat info{};
    ASSERT_EQ(stat((destination / "Contents/Info.plist").c_str(), &info), 0);
    if (kind == "tree-zip")
      EXPECT_NEAR(static_cast<double>(info.st_mtime), 1700000000.0, 86400.0); // zip keeps local time
    else
      EXPECT_EQ(info.st_mtime, 1700000000);
  }
}

// Each of these would write outside the destination; the entry is refused before anything of it is
// written, and nothing appears outside.
TEST(NexverExtractArchive, RefusesEntriesThatLeaveTheDestination)
{
  struct Case
  {
    std::string kind;
    std::string escapee; // relative to the directory that holds the destination
  };
  const std::vector<Case> cases = {
      {"absolute", ""},
      {"dotdot", "escape.txt"},
      {"through-symlink", "escape.txt"},
      {"symlink-absolute", ""},
      {"symlink-escape", "outside"},
      // Each link alone stays inside; through the first, the second reaches the destination's parent.
      {"symlink-chain-escape", ""},
      // The first link stays inside until the second, later in the archive, turns its path into one
      // that reaches the destination's parent.
      {"symlink-later-escape", ""},
      // A link named "." would make the destination itself a link to the folder that holds it.
      {"symlink-dot-escape", "escape.txt"},
      // Two links whose names differ in case alone are one link on a file system that ignores case.
      {"symlink-case-escape", ""},
      {"hardlink-escape", "outside.txt"},
      {"fifo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TemporaryDirectory directory;
    const fs::path archive = directory.path() / "package.tar";
    makeArchive(c.kind, archive);
    nexver_test::writeFile(directory.path() / "outside.txt", "untouched");
    const fs::path destination = directory.path() / "dest";
    const std::string error = errorOf([&] { Archive::extractArchive(archive, destination); });
    EXPECT_NE(error.find("Refusing archive entry"), std::string::npos) << error;
    EXPECT_EQ(readFile(directory.path() / "outside.txt"), "untouched");
    if (!c.escapee.empty() && c.escapee != "outside.txt") {
      EXPECT_FALSE(fs::exists(fs::symlink_status(directory.path() / c.escapee)));
    }
  }
  EXPECT_FALSE(fs::exists("/tmp/nexver-escape-absolute.txt"));
}

// The links under `root` that resolve outside it.
std::vector<std::string> linksLeading(const fs::path& root)
{
  std::vector<std::string> leaving;
  if (!fs::exists(root))
    return leaving;
  const fs::path inside = fs::canonical(root);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink())
      continue;
    std::error_code error;
    const fs::path relative = fs::weakly_canonical(entry.path(), error).lexically_relative(inside);
    if (error || relative.empty() || *relative.begin() == "..")
      leaving.push_back(entry.path().lexically_relative(root).string());
  }
  return leaving;
}

// A package its publisher signed with the test key, whose second link to "d" would undo what the first
// one makes of "x": the client's signature check takes it, so the extraction judges the whole archive
// before writing anything, and its refusal leaves no link that leads out of the destination.
TEST(NexverExtractArchive, SignedPackageReplacingALinkIsRefusedBeforeAnythingIsWritten)
{
  TemporaryDirectory directory;
  const fs::path archive = directory.path() / "package.tar";
  makeArchive("symlink-replaced-escape", archive);
  std::string publicKey;
  std::string privateKey;
  Updates::Ed25519::generateEd25519KeyPair(publicKey, privateKey);
  const Updates::Ed25519::Ed25519MetadataSigner signer(privateKey);
  const std::string hash = CryptoWrapper::calculateFileSha256(archive);
  const std::string signedText = Updates::JsonMetadataSerializer(signer).serialize(
      Updates::Metadata(hash, fs::file_size(archive), Updates::Version(2, 0, 0, 0), "2", "package.tar",
                        "desktop_cpp_modules/Updater.exe"));
  const Updates::Ed25519::Ed25519SignatureVerifier verifier(publicKey);
  const auto accepted = Updates::JsonMetadataDeserializer(verifier).validateAndDeserialize(signedText);
  ASSERT_TRUE(accepted);
  ASSERT_EQ(accepted->fileHash(), hash);

  const fs::path destination = directory.path() / "dest";
  fs::create_directories(destination);
  const std::string error = errorOf([&] { Archive::extractArchive(archive, destination); });
  EXPECT_NE(error.find("Refusing archive entry d"), std::string::npos) << error;
  EXPECT_EQ(linksLeading(destination), std::vector<std::string>{});
  EXPECT_EQ(listTree(destination), std::vector<std::string>{});
}

// A link the archive makes where the destination already holds a folder could not take the folder's
// place: the package is refused before anything is written, not half-way with the links before it
// resolving through the folder.
TEST(NexverExtractArchive, LinkOverAFolderAlreadyThereIsRefusedBeforeAnythingIsWritten)
{
  TemporaryDirectory directory;
  const fs::path archive = directory.path() / "package.tar";
  makeArchive("symlink-over-folder-escape", archive);
  const fs::path destination = directory.path() / "dest";
  fs::create_directories(destination / "d");
  nexver_test::writeFile(destination / "d" / "kept.txt", "kept");
  const std::string error = errorOf([&] { Archive::extractArchive(archive, destination); });
  EXPECT_NE(error.find("Refusing archive entry d"), std::string::npos) << error;
  EXPECT_EQ(linksLeading(destination), std::vector<std::string>{});
  EXPECT_EQ(listTree(destination), (std::vector<std::string>{"d/", "d/kept.txt"}));
}

// The same with "\u00c9" and "e\u0301", names libarchive gives only in a UTF-8 locale (the program's),
// where it composes the second into "\u00e9": one name with the first on the Mac.
TEST(NexverExtractArchive, LinksWhoseNamesDifferInAccentedCaseAreRefused)
{
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  TemporaryDirectory directory;
  const fs::path archive = directory.path() / "package.tar";
  makeArchive("symlink-unicode-escape", archive);
  const std::string error = errorOf([&] { Archive::extractArchive(archive, directory.path() / "dest"); });
  std::setlocale(LC_CTYPE, before.c_str());
  EXPECT_NE(error.find("Refusing archive entry"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(directory.path() / "dest"));
}

TEST(NexverExtractArchive, AcceptsDotsInsideNamesInnerSymlinksAndInnerHardLinks)
{
  TemporaryDirectory directory;
  const fs::path destination = directory.path() / "dest";
  makeArchive("dotted-name", directory.path() / "dots.tar");
  Archive::extractArchive(directory.path() / "dots.tar", destination);
  EXPECT_EQ(readFile(destination / "a..b"), "dots");

  makeArchive("inner-symlink", directory.path() / "links.tar");
  Archive::extractArchive(directory.path() / "links.tar", destination);
  const fs::path link = destination / "Contents/Frameworks/Lib.framework/Lib";
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(link), "lib");
  // A link through a link extracted before it is followed the way the file system will.
  EXPECT_EQ(readFile(destination / "Contents/Frameworks/Lib.framework/Current"), "lib");

  // A hard link resolves below the destination, not against the working directory.
  makeArchive("hardlink-inside", directory.path() / "hard.tar");
  const fs::path hardDestination = directory.path() / "hard";
  Archive::extractArchive(directory.path() / "hard.tar", hardDestination);
  EXPECT_EQ(readFile(hardDestination / "hard"), "ok");
  EXPECT_TRUE(fs::equivalent(hardDestination / "hard", hardDestination / "ok.txt"));
}

TEST(NexverExtractArchive, NotAnArchiveFailsWithTheLibraryText)
{
  TemporaryDirectory directory;
  makeArchive("not-archive", directory.path() / "plain");
  const std::string error = errorOf([&] { Archive::extractArchive(directory.path() / "plain", directory.path() / "d"); });
  EXPECT_TRUE(error.starts_with("Error opening archive: ") || error.starts_with("Error reading archive: ")) << error;
  EXPECT_TRUE(errorOf([&] { Archive::extractArchive(directory.path() / "missing", directory.path() / "d"); })
                  .starts_with("Error opening archive: "));
}

TEST(NexverValidateArchive, AcceptsNamedEntriesAndRefusesAnEmptyName)
{
  TemporaryDirectory directory;
  makeArchive("tree-zip", directory.path() / "good.zip");
  EXPECT_NO_THROW(Archive::validateArchive(directory.path() / "good.zip"));
  makeArchive("empty-name", directory.path() / "bad.zip");
  EXPECT_EQ(errorOf([&] { Archive::validateArchive(directory.path() / "bad.zip"); }), "Found invalid entry name");
  makeArchive("not-archive", directory.path() / "plain");
  EXPECT_NE(errorOf([&] { Archive::validateArchive(directory.path() / "plain"); }), "no error");
}

TEST(NexverExtractSingleFile, CopiesOneEntryByItsExactName)
{
  TemporaryDirectory directory;
  const fs::path archive = directory.path() / "updater.tar";
  makeArchive("updater", archive);
  const fs::path target = directory.path() / "updater.exe";
  nexver_test::writeFile(target, "old content that is longer than the new one");
  Archive::extractSingleFileFromArchive(archive, "desktop_cpp_modules/Updater.exe", target);
  EXPECT_EQ(readFile(target), nexver_test::run("tar -xOf '" + archive.string() + "' desktop_cpp_modules/Updater.exe"));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);

  Archive::extractSingleFileFromArchive(archive, "desktop_cpp_modules/empty", directory.path() / "empty");
  EXPECT_EQ(readFile(directory.path() / "empty"), "");

  for (const std::string name : {"desktop_cpp_modules/updater.exe", "./desktop_cpp_modules/Updater.exe", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(errorOf([&] { Archive::extractSingleFileFromArchive(archive, name, directory.path() / "x"); }),
              "File not found in archive: " + name);
  }
  EXPECT_EQ(errorOf([&] {
              Archive::extractSingleFileFromArchive(archive, "desktop_cpp_modules/empty",
                                                    directory.path() / "no-such-dir" / "x");
            }),
            "Failed to open destination file: " + (directory.path() / "no-such-dir" / "x").string());
}

} // namespace
