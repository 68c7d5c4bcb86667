#pragma once

#include "scripted_cloud_test.h"
#include "support/test_paths.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QString>

#include <memory>
#include <string>

namespace desktop::videowall::test {

// protoc's reading of a request the scripted cloud recorded, with the schema of the given file:
// a judge independent of the code under test.
inline std::string decoded(const QJsonObject& call, const QString& type, const QString& file) {
  QProcess process;
  process.start(QStringLiteral("protoc"), {QStringLiteral("--decode=") + type, "-I" + mosaiq::test::sourcePath("proto"),
                                           file});
  if (!process.waitForStarted(30000)) {
    return "<protoc did not start>";
  }
  process.write(QByteArray::fromHex(call.value("request").toString().toLatin1()));
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    return "<protoc failed: " + process.readAllStandardError().toStdString() + ">";
  }
  return process.readAllStandardOutput().toStdString();
}

// The main thread with the cloud's gRPC context, the notice hub and a store tree whose context
// formats dates in en_US.
class RequestStoreTest : public ScriptedCloudTest {
protected:
  RequestStoreTest() {
    settings.setLocale(QStringLiteral("en_US"));
  }

  FakeUserSettingsService settings{nullptr};
  RootStore root{std::make_shared<StoreContext>(&settings, Application::kVideoWallApp)};
  PushService push{nullptr};
  QSignalSpy showSnackbar{&push, &IPushService::showSnackbar};
  QSignalSpy buildSnackbar{&push, &IPushService::buildSnackbar};
};

}  // namespace desktop::videowall::test
