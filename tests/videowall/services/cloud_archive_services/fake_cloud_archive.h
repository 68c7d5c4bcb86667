#pragma once

#include "fake_cloud.h"

namespace desktop::videowall::test {

// The cloud-archive peer (fake_cloud_archive.py): the archive services' calls, served from media.
class FakeCloudArchive : public FakeCloud {
public:
  explicit FakeCloudArchive(const QStringList& arguments = {})
      : FakeCloud("tests/videowall/services/cloud_archive_services/fake_cloud_archive.py", arguments) {}
};

}  // namespace desktop::videowall::test
