#include "json_line_peer.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <thread>

namespace mosaiq::test {
namespace {

// A peer reports what it did before it answers (a call it records, then its reply): once the answer
// is in, the report must be among the events, whether or not an event loop has run since.
TEST(JsonLinePeerTest, AnEventThePeerWroteIsSeenWithoutAnEventLoop) {
  JsonLinePeer peer(sourcePath(QStringLiteral("tests/support/echo_peer.py")), QStringLiteral("echo peer"));
  QTemporaryDir directory;
  const QString written = directory.filePath(QStringLiteral("written"));
  peer.command(QJsonObject{{"text", "hello"}, {"written", written}});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(written.toStdString()) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(written.toStdString()));
  const std::vector<QJsonObject> echoes = peer.events(QStringLiteral("echo"));
  ASSERT_EQ(echoes.size(), 1u);
  EXPECT_EQ(echoes.front().value("text").toString(), QStringLiteral("hello"));
}

}  // namespace
}  // namespace mosaiq::test
