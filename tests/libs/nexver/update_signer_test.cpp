/*
 * Checks that a signed update package is accepted and that altered or unusable input is refused,
 * first through the UpdateSigner calls and then through the command-line tool. The fixture gives
 * each test a new key pair, a package archive and a metadata path that stays empty until something
 * signs or writes it. Signing with the private key has to come before validation with the public
 * one. Failure cases look at logged errors, exit status and what is left on disk.
 */
#include "nexver/update_signer.h"

#include "nexver_test_support.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;
using Level = LoggerCapture::Level;
using namespace nexver_test;

namespace {

QFileInfo info(const fs::path& path)
{
  return QFileInfo(QString::fromStdString(path.string()));
}

// Quotes a path for the shell, so spaces and characters like $ stay literal. The path must not
// hold a single quote itself.
std::string q(const fs::path& path)
{
  return "'" + path.string() + "'";
}

class NexverUpdateSigner : public ::testing::Test
{
protected:
  NexverUpdateSigner()
  {
    std::tie(publicKey, privateKey) = UpdateSigner::generateSigningKeyPubPriv();
    makeArchive("tree-zip", package);
  }

  // Members are initialised in declaration order, so directory has to stay ahead of the two paths
  // built from it.
  TemporaryDirectory directory;
  fs::path package = directory.path() / "Orvo-2.1.zip";
  fs::path metadata = directory.path() / "update_metadata.gz";
  QString publicKey;
  QString privateKey;
};

TEST_F(NexverUpdateSigner, SignsWhatTheClientAccepts)
{
  ASSERT_FALSE(publicKey.isEmpty());
  ASSERT_TRUE(UpdateSigner::signUpdate(info(package), privateKey, QVersionNumber(2, 1, 7), "Orvo 2.1", info(metadata)));
  EXPECT_TRUE(UpdateSigner::validateUpdate(info(package), publicKey, info(metadata)));

  const std::string text = run("gzip -dc " + q(metadata));
  const std::size_t lineEnd = text.find('\n');
  // An Ed25519 signature is 64 bytes, and base64 writes every started group of 3 bytes as 4
  // characters: 22 groups make 88. The newline is therefore at index 88 and the signed payload
  // begins at 89.
  ASSERT_EQ(lineEnd, 88u);
  const std::string payload = text.substr(lineEnd + 1);
  const std::string size = std::to_string(fs::file_size(package));
  // The members are searched as raw text, which also pins their spacing, the quotes around the
  // size and the escaped slash. The version 2.1.7 is written with four segments, 2.1.7.0.
  for (const std::string& member : std::vector<std::string>{
           "\"package_file_name\": \"Orvo-2.1.zip\"", "\"file_size\": \"" + size + "\"", "\"version_string\": \"Orvo 2.1\"",
        "\"version_number\": \"2.1.7.0\"", "\"updater_path\": \"desktop_cpp_modules\\/Updater.exe\"",
        "\"file_hash\": \"" + run("sha256sum " + q(package)).substr(0, 64) + "\""})
    EXPECT_NE(payload.find(member), std::string::npos) << member << "\n" << payload;

  // The openssl program confirms the signature line over the payload with the public key.
  writeFile(directory.path() / "payload", payload);
  writeFile(directory.path() / "signature.b64", text.substr(0, lineEnd) + "\n");
  writeFile(directory.path() / "public.b64", publicKey.toStdString() + "\n");
  const std::string dir = q(directory.path());
  // The steps are joined with && so that the first failure fails the whole command, which run
  // reports by throwing. The public key is stored as bare base64, so the printed bytes go in front
  // of the decoded key to form a DER file. With -rawin openssl takes the payload itself, not a
  // digest of it.
  run("cd " + dir + " && base64 -d signature.b64 > signature && "
      "{ printf '\\060\\052\\060\\005\\006\\003\\053\\145\\160\\003\\041\\000'; base64 -d public.b64; } > public.der && "
      "openssl pkey -pubin -inform DER -in public.der -out public.pem && "
      "openssl pkeyutl -verify -pubin -inkey public.pem -rawin -in payload -sigfile signature >/dev/null");
}

TEST_F(NexverUpdateSigner, RefusesToSignWithoutAPackageAnArchiveOrAKey)
{
  writeFile(metadata, "previous metadata");
  makeArchive("not-archive", directory.path() / "plain.zip");
  struct Case
  {
    std::string name;
    fs::path package;
    QString key;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"missing package", directory.path() / "missing.zip", privateKey,
       "UpdateSigner: Update package file does not exist: " + (directory.path() / "missing.zip").string()},
      {"not an archive", directory.path() / "plain.zip", privateKey, "UpdateSigner: Failed to sign update: Error "},
      {"short key", package, "c2hvcnQ=", "UpdateSigner: Failed to sign update: Invalid Ed25519 private key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoggerCapture capture;
    EXPECT_FALSE(UpdateSigner::signUpdate(info(c.package), c.key, QVersionNumber(2), "2", info(metadata)));
    EXPECT_EQ(countLogged(capture, Level::Error, c.line), 1u) << ::testing::PrintToString(lines(capture));
    EXPECT_EQ(readFile(metadata), "previous metadata");
  }
  LoggerCapture capture;
  EXPECT_FALSE(UpdateSigner::signUpdate(info(package), privateKey, QVersionNumber(2), "2",
                                        info(directory.path() / "no-dir" / "m.gz")));
  EXPECT_TRUE(logged(capture, Level::Error, "UpdateSigner: Failed to write output metadata file: "));
}

TEST_F(NexverUpdateSigner, ValidationRejectsWhatTheClientWouldReject)
{
  ASSERT_TRUE(UpdateSigner::signUpdate(info(package), privateKey, QVersionNumber(2), "2", info(metadata)));
  const QString otherPublicKey = UpdateSigner::generateSigningKeyPubPriv().first;

  // Flipping the lowest bit of the middle byte always changes the content but keeps the length, so
  // a comparison of sizes cannot notice it and the hash has to.
  std::string changed = readFile(package);
  changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 1);
  writeFile(directory.path() / "changed.zip", changed);
  // The metadata names Orvo-2.1.zip, yet this copy is expected to pass: validation goes by content
  // and not by file name.
  fs::copy_file(package, directory.path() / "renamed.zip");
  writeFile(directory.path() / "plain.gz", "not gzip");

  struct Case
  {
    std::string name;
    fs::path package;
    QString key;
    fs::path metadata;
    bool ok;
    std::string line;
  };
  // Each rejected case departs from the genuine one in a single input. A wrong but well-formed key
  // already fails while the metadata is read, hence the deserialize message; a changed package
  // gets as far as the verify step.
  const std::vector<Case> cases = {
      {"genuine", package, publicKey, metadata, true, ""},
      {"renamed copy", directory.path() / "renamed.zip", publicKey, metadata, true, ""},
      {"other key", package, otherPublicKey, metadata, false, "UpdateSigner: Failed to deserialize metadata"},
      {"one byte changed", directory.path() / "changed.zip", publicKey, metadata, false,
       "UpdateSigner: Failed to verify update package"},
      {"metadata not gzip", package, publicKey, directory.path() / "plain.gz", false,
       "UpdateSigner: Failed to validate update: zlib inflate error"},
      {"metadata missing", package, publicKey, directory.path() / "none.gz", false,
       "UpdateSigner: Metadata file does not exist: "},
      {"unusable key", package, "AAAA", metadata, false, "UpdateSigner: Failed to validate update: Invalid Ed25519 public key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoggerCapture capture;
    EXPECT_EQ(UpdateSigner::validateUpdate(info(c.package), c.key, info(c.metadata)), c.ok);
    if (!c.ok) {
      EXPECT_EQ(countLogged(capture, Level::Error, c.line), 1u) << ::testing::PrintToString(lines(capture));
    }
  }
}

// The publisher's tool keeps the private key in a file of its own.
TEST_F(NexverUpdateSigner, CommandLineToolSignsFromAKeyFile)
{
  const std::string tool = q(mosaiq::test::buildPath(NEXVER_SIGN_TOOL).toStdString());
  const fs::path publicFile = directory.path() / "public.key";
  const fs::path privateFile = directory.path() / "private.key";
  run(tool + " generate-key " + q(publicFile) + " " + q(privateFile) + " 2>&1");
  struct stat status{};
  ASSERT_EQ(stat(privateFile.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Standard error is merged in, so the next check sees both streams: the first 20 characters of
  // the private key must appear in neither.
  const std::string output = run(tool + " sign " + q(package) + " " + q(privateFile) + " 3.0.1 'Orvo 3' " + q(metadata) + " 2>&1");
  EXPECT_EQ(output.find(readFile(privateFile).substr(0, 20)), std::string::npos);
  run(tool + " validate " + q(package) + " " + q(publicFile) + " " + q(metadata));
  const std::string publicText = readFile(publicFile);
  EXPECT_TRUE(UpdateSigner::validateUpdate(info(package), QString::fromStdString(publicText).trimmed(), info(metadata)));

  writeFile(directory.path() / "changed.zip", readFile(package) + "x");
  EXPECT_THROW(run(tool + " validate " + q(directory.path() / "changed.zip") + " " + q(publicFile) + " " + q(metadata) +
                   " 2>/dev/null"),
               std::runtime_error);
  EXPECT_THROW(run(tool + " sign " + q(package) + " " + q(directory.path() / "no.key") + " 3 x " + q(metadata) +
                   " 2>/dev/null"),
               std::runtime_error);
}

// The exit status of a shell command: its own code, or 128 + the signal that ended it.
int exitStatus(const std::string& command)
{
  // system returns a wait status that has to be unpacked. A tool that exits with 1 gives 1; one
  // killed by signal 11 gives 139, whether the shell replaced itself with the tool or waited and
  // passed on 128 + 11.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(NexverUpdateSigner, CommandLineToolReportsWriteFailuresAndKeepsTheEarlierFile)
{
  const std::string tool = q(mosaiq::test::buildPath(NEXVER_SIGN_TOOL).toStdString());
  const fs::path privateFile = directory.path() / "private.key";
  writeFile(privateFile, privateKey.toStdString());

  // A full device takes the bytes into no storage.
  EXPECT_EQ(exitStatus(tool + " sign " + q(package) + " " + q(privateFile) + " 3.0.1 x /dev/full 2>/dev/null"), 1);

  // A file-size limit of zero fails every write; the earlier metadata stays and no partial file is left.
  writeFile(metadata, "previous metadata");
  // Going over the limit normally sends SIGXFSZ, which would kill the tool. The empty trap makes
  // the shell ignore the signal and the tool inherits that, so its write returns an error it can
  // report with status 1. The limit does not touch the test process.
  EXPECT_EQ(exitStatus("trap '' XFSZ; ulimit -f 0; " + tool + " sign " + q(package) + " " + q(privateFile) +
                       " 3.0.1 x " + q(metadata) + " 2>/dev/null"),
            1);
  EXPECT_EQ(readFile(metadata), "previous metadata");
  // Directory order is unspecified, so the names are sorted before comparing. A leftover temporary
  // file would show up as a fourth name.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Orvo-2.1.zip", "private.key", "update_metadata.gz"}));
}

// Unsigned metadata is refused before any JSON reading: deep nesting that would exhaust the reader's
// stack is only an invalid signature.
TEST_F(NexverUpdateSigner, CommandLineToolRefusesUnsignedDeepNestingWithoutCrashing)
{
  const std::string tool = q(mosaiq::test::buildPath(NEXVER_SIGN_TOOL).toStdString());
  const fs::path publicFile = directory.path() / "public.key";
  writeFile(publicFile, publicKey.toStdString());
  writeFile(directory.path() / "text", "AAAA\n" + std::string(40000, '['));
  run("gzip -9 -n -c " + q(directory.path() / "text") + " > " + q(metadata));
  EXPECT_LT(fs::file_size(metadata), 200u);
  // The exact status matters: a stack overflow would end the tool by a signal and give a value
  // above 128, while 1 is an orderly refusal.
  EXPECT_EQ(exitStatus(tool + " validate " + q(package) + " " + q(publicFile) + " " + q(metadata) + " 2>/dev/null"), 1);

  LoggerCapture capture;
  EXPECT_FALSE(UpdateSigner::validateUpdate(info(package), publicKey, info(metadata)));
  EXPECT_TRUE(logged(capture, Level::Error, "Signature verification failed"));
}

} // namespace
