/*
 * Keeps fragments in memory and answers listing requests from a callable supplied by the test.
 * Saving and loading share one public hash, so a test can fill it beforehand or inspect it
 * afterwards. A listing records each request it runs and then asks the callable, which must be set
 * by then.
 */
#pragma once

#include "videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service.h"
#include "videowall/services/cloud_archive_storage_service/i_cloud_archive_storage_service.h"

#include <QHash>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace desktop::videowall::test {

// A fragment cache in memory, keyed as the real one.
class MemoryFragmentStorage : public ICloudArchiveStorageService {
public:
  using ICloudArchiveStorageService::ICloudArchiveStorageService;

  void saveFragment(std::uint64_t id, QString type, QString, QString, std::chrono::seconds, QByteArray data) override {
    // A second save under the same id and type replaces the first; the other arguments play no
    // part.
    fragments[qMakePair(id, type)] = data;
  }
  QByteArray loadFragment(std::uint64_t id, QString type, QString, QString) override {
    // A missing key gives an empty array, just like a fragment saved empty.
    return fragments.value(qMakePair(id, type));
  }

  QHash<QPair<std::uint64_t, QString>, QByteArray> fragments;
};

// Listings answered by the test: each request is kept, and the answer comes from `answer`.
template <typename Service>
class ScriptedListing : public Service {
public:
  using Service::Service;

  // As a coroutine this runs only once awaited, so the referenced request must live until then,
  // and the exception reaches the awaiter.
  boost::asio::awaitable<typename Service::Response> execute(const typename Service::Request& request) override {
    // Recorded before the check, so a request that fails is kept too.
    requests.push_back(request);
    if (!answer) {
      throw std::runtime_error("Channel is not set");
    }
    co_return answer(request);
  }

  std::function<typename Service::Response(const typename Service::Request&)> answer;
  std::vector<typename Service::Request> requests;
};

using ScriptedVideoListing = ScriptedListing<FindAllCloudArchiveVideoFragmentsInfoService>;
using ScriptedMetadataListing = ScriptedListing<FindAllCloudArchiveMetadataFragmentsInfoService>;

}  // namespace desktop::videowall::test
