#pragma once

#include "fake_cloud_archive.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <string>
#include <vector>

namespace Orvo::CloudArchive::test {

// What the fake serves at a fragment's address: a body that tells fragments apart.
inline QByteArray fragmentBody(quint64 id) {
  return QByteArray("fragment " + QByteArray::number(id) + ".").repeated(200);
}

// Writes what a loader reports of each fragment into `outcomes`: "downloaded <id> whole" (or
// "damaged" when the bytes differ from the served body), "not found <id>", "error <id>".
template <typename Loader>
void recordFragmentOutcomes(Loader& loader, std::vector<std::string>& outcomes) {
  QObject::connect(&loader, &Loader::fragmentDownloaded, [&outcomes](quint64 id, const QByteArray& data) {
    outcomes.push_back("downloaded " + std::to_string(id) + (data == fragmentBody(id) ? " whole" : " damaged"));
  });
  QObject::connect(&loader, &Loader::fragmentNotFound,
                   [&outcomes](quint64 id) { outcomes.push_back("not found " + std::to_string(id)); });
  QObject::connect(&loader, &Loader::fragmentDownloadError,
                   [&outcomes](quint64 id) { outcomes.push_back("error " + std::to_string(id)); });
}

// The requests the content stream `method` received, in order.
template <typename Request>
std::vector<Request> contentRequests(desktop::videowall::test::FakeCloud& fake, const QString& method) {
  std::vector<Request> result;
  for (const QJsonObject& event : fake.events("call", method)) {
    Request request;
    request.ParseFromString(QByteArray::fromHex(event.value("request").toString().toLatin1()).toStdString());
    result.push_back(request);
  }
  return result;
}

// The fragment ids of each "get" among the requests, one list a question.
template <typename Request>
std::vector<std::vector<quint64>> askedFragments(const std::vector<Request>& requests) {
  std::vector<std::vector<quint64>> result;
  for (const Request& request : requests) {
    if (request.has_get()) {
      std::vector<quint64> ids;
      for (const auto& entry : request.get().entries()) {
        ids.push_back(entry.fragment_id());
      }
      result.push_back(ids);
    }
  }
  return result;
}

}  // namespace Orvo::CloudArchive::test
