#include "fake_cloud.h"

#include "support/test_paths.h"

namespace desktop::videowall::test {

FakeCloud::FakeCloud(const QStringList& arguments)
    : FakeCloud("tests/videowall/services/cloud_service/fake_cloud.py", arguments) {}

FakeCloud::FakeCloud(const char* script, const QStringList& arguments)
    : m_peer(mosaiq::test::sourcePath(script), "fake cloud", arguments) {}

std::vector<QJsonObject> FakeCloud::events(const QString& kind, const QString& method) {
  std::vector<QJsonObject> result;
  for (const QJsonObject& event : m_peer.events(kind)) {
    if (method.isEmpty() || event.value("method").toString().endsWith(method)) {
      result.push_back(event);
    }
  }
  return result;
}

}  // namespace desktop::videowall::test
